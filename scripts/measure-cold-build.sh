#!/bin/sh
# Measures a cold build of the whole tree and the whole test suite on two
# cores, as CI's 2-core machine would see them: a fresh build folder, ccache
# disabled, `ninja -j2` and `ctest --parallel 2` pinned to cores 0 and 1.
# Prints the build steps, the build time, the suite time and their total.
# Other work on the machine should stay off those cores while it runs.
#
#   sh scripts/measure-cold-build.sh                      # into build-cold/
#   TIRRA_MEASURE_DIR=/tmp/cold sh scripts/measure-cold-build.sh
#   sh scripts/measure-cold-build.sh -DTIRRA_UNITY_BUILD=OFF   # extra arguments go to cmake
#
# TIRRA_MEASURE_CORES (default 0,1) and TIRRA_MEASURE_JOBS (default 2) pick
# the cores and the jobs; TIRRA_MEASURE_TREE names the tree when the script
# runs in an exported copy rather than a checkout. With TIRRA_MEASURE_TOUCH=<source file>, the file is
# touched after the suite and the warm rebuild it causes is timed as well.
set -eu
cd "$(dirname "$0")/.."
dir=${TIRRA_MEASURE_DIR:-build-cold}
cores=${TIRRA_MEASURE_CORES:-0,1}
jobs=${TIRRA_MEASURE_JOBS:-2}
export CCACHE_DISABLE=1
export QT_QPA_PLATFORM=offscreen

now() { date +%s; }
minutes() { echo "$(($1 / 60)) min $(($1 % 60)) s"; }
# Ninja numbers its steps "[done/all]"; the last line of a build has both.
steps() { grep '^\[' "$1" | tail -1 | sed 's|^\[[0-9]*/\([0-9]*\)\].*|\1|'; }

rm -rf "$dir"
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; exit 1; }

start=$(now)
# -k 0: a failing step does not hide how long the rest takes.
build_status=0
taskset -c "$cores" ninja -C "$dir" -k 0 -j"$jobs" >"$dir/build.log" 2>&1 || build_status=$?
built=$(now)
# CPU time (user, system) of everything run so far: what the build costs
# whatever else the machine is doing. Asked in this shell: inside $(...)
# times would count the subshell's children, which are none.
times >"$dir/times.txt"
build_cpu=$(tail -1 "$dir/times.txt")
if [ $build_status -ne 0 ]; then
    grep -A20 '^FAILED' "$dir/build.log" | head -60
    echo "build FAILED after $(minutes $((built - start))); $(grep -c '^FAILED' "$dir/build.log") steps failed"
    exit 1
fi
suite_status=0
taskset -c "$cores" ctest --test-dir "$dir" --parallel "$jobs" --timeout 600 --output-on-failure \
    >"$dir/suite.log" 2>&1 || suite_status=$?
tested=$(now)

if tree=$(git rev-parse --short HEAD 2>/dev/null); then
    git diff --quiet HEAD || tree="$tree (with uncommitted changes)"
else
    tree=${TIRRA_MEASURE_TREE:-"(not a git checkout)"}
fi
echo "tree:   $tree"
echo "steps:  $(steps "$dir/build.log")"
echo "build:  $(minutes $((built - start))) (cpu, user and system: $build_cpu)"
echo "suite:  $(minutes $((tested - built))) ($(grep 'tests passed' "$dir/suite.log" || echo 'see suite.log'))"
echo "total:  $(minutes $((tested - start)))"
if [ -n "${TIRRA_MEASURE_TOUCH:-}" ]; then
    touch "$TIRRA_MEASURE_TOUCH"
    start=$(now)
    taskset -c "$cores" ninja -C "$dir" -j"$jobs" >"$dir/rebuild.log" 2>&1
    echo "warm rebuild after touching $TIRRA_MEASURE_TOUCH: $(minutes $(($(now) - start))), $(steps "$dir/rebuild.log") steps"
fi
echo "logs:   $dir/build.log, $dir/suite.log"
exit $suite_status
