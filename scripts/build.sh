#!/usr/bin/env bash
# Configures and builds into build/<kind> (kind: app, test or bench).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-app}
case "$kind" in
    app)   args=(-DCMAKE_BUILD_TYPE=Release -DSERIALS_BUILD_TESTS=OFF) ;;
    test)  args=(-DCMAKE_BUILD_TYPE=Debug -DSERIALS_WERROR=ON) ;;
    bench) args=(-DCMAKE_BUILD_TYPE=Release -DSERIALS_BUILD_TESTS=OFF -DSERIALS_BUILD_BENCH=ON) ;;
    *) echo "usage: $0 [app|test|bench]" >&2; exit 2 ;;
esac
# The cache lives outside the checkout, so clean clones on this machine reuse it.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/serials-ccache}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$top" -B "$top/build/$kind" -G Ninja "${args[@]}" >/dev/null
cmake --build "$top/build/$kind" -j "${SERIALS_JOBS:-$(nproc)}"
