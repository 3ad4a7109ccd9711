#!/usr/bin/env bash
# Configures and builds into build/<kind>:
#   app    the program, optimised, no tests
#   test   everything with the tests, Debug, warnings are errors
#   asan   as test, with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer
#   bench  the program's libraries with the developer benchmarks, optimised
# Further arguments name targets to build instead of everything (for example
# scripts/build.sh test storage_tests binding_tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-app}
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
case "$kind" in
    app)   args=(-DCMAKE_BUILD_TYPE=Release -DSERIALS_BUILD_TESTS=OFF) ;;
    test)  args=(-DCMAKE_BUILD_TYPE=Debug -DSERIALS_WERROR=ON) ;;
    asan)  args=(-DCMAKE_BUILD_TYPE=Debug -DSERIALS_WERROR=ON -DSERIALS_SANITIZE=ON) ;;
    bench) args=(-DCMAKE_BUILD_TYPE=Release -DSERIALS_BUILD_TESTS=OFF -DSERIALS_BUILD_BENCH=ON) ;;
    *) echo "usage: $0 [app|test|asan|bench]" >&2; exit 2 ;;
esac
# The cache lives outside the checkout, so clean clones on this machine reuse it.
# Paths below the checkout reach the cache relative to it, and the build folder
# is left out of the hash (debug information would put it in), so a clone in
# another folder hits what this one compiled. A header changed while a file that
# includes it compiles must not leave a result stored under the new text, so the
# cache keeps its check of include files' times.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/serials-ccache}
export CCACHE_BASEDIR=$top
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros
cmake -S "$top" -B "$top/build/$kind" -G Ninja "${args[@]}" >/dev/null
cmake --build "$top/build/$kind" -j "${SERIALS_JOBS:-$(nproc)}" "${targets[@]}"
