#!/bin/sh
# Builds the tree with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (the libFuzzer harnesses included), runs the whole test
# suite there, and then runs each fuzzer once over every seed of its corpus.
# Any sanitizer report stops the run with a failure, and so does any
# compiler warning: this build treats clang's warnings as errors, so the
# tree stays warning-free under clang as under g++. A cold build takes
# several times the normal one: with TIRRA_JOBS=6 on a shared 15-core
# machine about 15 minutes, then the tests and the fuzz seeds about 3.5
# minutes; after a change to a library every test is linked again, about
# 10 minutes in all.
#
#   sh scripts/run-sanitizers.sh            # build, tests, fuzz seeds
#   TIRRA_JOBS=2 sh scripts/run-sanitizers.sh
#   sh scripts/run-sanitizers.sh -R KesPath  # extra arguments go to ctest
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
: "${CCACHE_DIR:=${XDG_CACHE_HOME:-$HOME/.cache}/tirra-ccache}"
: "${TIRRA_JOBS:=$(nproc)}"
export CCACHE_DIR

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIRRA_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan --parallel "$TIRRA_JOBS"

# AddressSanitizer keeps its default options (a report ends the program with
# a failure); UBSan is told to stop as well. The suppression files name
# third-party reports only, each with its reason.
supp="$root/scripts/sanitizers"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The Vulkan loader unloads the software driver (lavapipe) when the last
# instance goes; what the driver's globals still held then looks leaked, in a
# module LeakSanitizer can no longer name. Kept loaded for the whole process,
# the driver's memory stays reachable and its module stays named.
lavapipe=/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so
if [ -f "$lavapipe" ]; then export LD_PRELOAD="$lavapipe${LD_PRELOAD:+:$LD_PRELOAD}"; fi
ctest --test-dir build-asan --output-on-failure --parallel "$TIRRA_JOBS" --timeout 1200 "$@"

# The seeds once each (files, not folders: nothing is added to the corpus).
for fuzzer in language stored-forms; do
    target=$(echo "$fuzzer" | tr - _)
    echo "fuzz_$target: $(ls "tests/fuzz/corpus/$fuzzer" | wc -l) seeds"
    "build-asan/tests/fuzz/fuzz_$target" -timeout=30 -rss_limit_mb=4096 -dict="tests/fuzz/$fuzzer.dict" \
        "tests/fuzz/corpus/$fuzzer"/*
done
# The harnesses that write their own seeds (documents, records, streams)
# into the folder their variable names first, then run each once.
for fuzzer in open_document sketch_records lzfse sketch_pasteboard pdf_document pdf_content; do
    seeds=$(mktemp -d)
    variable=FUZZ_$(echo "$fuzzer" | tr '[:lower:]' '[:upper:]')_SEEDS
    env "$variable=$seeds" "build-asan/tests/fuzz/fuzz_$fuzzer" -runs=0 -timeout=30 -rss_limit_mb=4096 "$seeds"
    rm -rf "$seeds"
done
echo "sanitizer run: no reports"
