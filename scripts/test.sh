#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# and the database tests once on SQLite and once on a PostgreSQL server that
# this script starts on loopback and stops again. Extra arguments go to ctest
# (for example: -L sqlite, -L postgresql, -R Login).
# SERIALS_BUILD_KIND=asan runs them on the sanitizer build (build/asan) instead
# of the test build (build/test).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${SERIALS_BUILD_KIND:-test}
case "$kind" in
    test) ;;
    asan)
        # Leaks are errors; the suppressions name only leaks inside system libraries.
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/scripts/lsan.supp:print_suppressions=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        ;;
    *) echo "SERIALS_BUILD_KIND must be test or asan, not $kind" >&2; exit 2 ;;
esac
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$kind"

pgdir=$(mktemp -d /tmp/serials-pg.XXXXXX)
port=${SERIALS_PG_PORT:-$((20000 + RANDOM % 20000))}
trap '"$top/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
"$top/scripts/pg-test-server.sh" start "$pgdir" "$port"

export SERIALS_PG_HOST=127.0.0.1 SERIALS_PG_PORT=$port SERIALS_PG_USER=postgres SERIALS_PG_DATABASE=postgres
export SERIALS_PG_BINDIR=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
jobs=${SERIALS_JOBS:-$(nproc)}
status=0
ctest --test-dir "$top/build/$kind" --output-on-failure -j "$jobs" "$@" || status=$?
# A server process that dies (killed for memory, a full disk) makes the postmaster drop
# every connection, failing whatever tests were connected at that moment. Those are run
# once more on the restarted server, after the cause is printed; a fault of ours fails again.
if "$top/scripts/pg-test-server.sh" crashes "$pgdir" && [ "$status" -ne 0 ]; then
    echo "$0: a PostgreSQL server process died during the run; the failed tests run once more" >&2
    status=0
    ctest --test-dir "$top/build/$kind" --output-on-failure --rerun-failed -j "$jobs" "$@" || status=$?
fi
exit "$status"
