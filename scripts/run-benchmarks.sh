#!/bin/sh
# Builds every benchmark program into build-bench/ (RelWithDebInfo, as the
# figures in bench/ were measured) and runs each once, briefly: a check that
# they all still build and run. For figures worth recording, run one program
# on its own with a longer --benchmark_min_time (see bench/README.md).
#
#   sh scripts/run-benchmarks.sh                            # every program, briefly
#   sh scripts/run-benchmarks.sh --benchmark_filter=Layer   # arguments go to each program
set -eu
cd "$(dirname "$0")/.."
: "${CCACHE_DIR:=${XDG_CACHE_HOME:-$HOME/.cache}/tirra-ccache}"
: "${TIRRA_JOBS:=$(nproc)}"
export CCACHE_DIR
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRRA_BUILD_BENCH=ON -DTIRRA_BUILD_TESTS=OFF
cmake --build build-bench --parallel "$TIRRA_JOBS"

for program in $(find build-bench/bench -type f -name 'bench_*' -perm -u+x | sort); do
    echo "== $program"
    "$program" --benchmark_min_time=0.01 "$@"
done
