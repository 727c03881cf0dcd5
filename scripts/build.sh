#!/bin/sh
# Configures and builds everything into build/ with Ninja and ccache.
set -eu
cd "$(dirname "$0")/.."
: "${CCACHE_DIR:=${XDG_CACHE_HOME:-$HOME/.cache}/tirra-ccache}"
export CCACHE_DIR
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
