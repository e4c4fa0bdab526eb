#!/usr/bin/env bash
# Configures and builds into ./build (ccache, two jobs). RESTOVO_CMAKE_ARGS
# adds configure options (CI: -DRESTOVO_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so another clone hits the same compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${RESTOVO_CMAKE_ARGS:-}
cmake --build build -j2
