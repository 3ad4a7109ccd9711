#!/usr/bin/env bash
# Starts many SQLite test processes of one test executable at once, each round in a
# fresh temporary folder, so that they all find no schema template and build, rename
# and copy it together. Counts the processes that failed and those that saw a damaged
# database.
#   scripts/db-template-stress.sh [executable] [processes] [rounds]
# WIDEN_MS=n holds every rename into the template folder back by n milliseconds (a
# preloaded shim): the window between looking for the template and putting one in
# place grows from microseconds to n milliseconds.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$top/build/test/tests/printing/printing_tests}
procs=${2:-16}
rounds=${3:-10}
mapfile -t tests < <(SERIALS_TEST_KIND=db "$exe" --gtest_list_tests |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
if [ "${#tests[@]}" -eq 0 ]; then
    echo "no database tests in $exe" >&2
    exit 2
fi
work=$(mktemp -d /tmp/db-template-stress.XXXXXX)
trap 'rm -rf "$work"' EXIT
preload=
if [ -n "${WIDEN_MS:-}" ]; then
    cat >"$work/widen.c" <<'SHIM'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
static void hold(const char *to)
{
    if (to && strstr(to, "serials-test-templates"))
        usleep(atoi(getenv("WIDEN_MS")) * 1000);
}
int rename(const char *from, const char *to)
{
    int (*real)(const char *, const char *) = dlsym(RTLD_NEXT, "rename");
    hold(to);
    return real(from, to);
}
int renameat(int fd1, const char *from, int fd2, const char *to)
{
    int (*real)(int, const char *, int, const char *) = dlsym(RTLD_NEXT, "renameat");
    hold(to);
    return real(fd1, from, fd2, to);
}
int renameat2(int fd1, const char *from, int fd2, const char *to, unsigned flags)
{
    int (*real)(int, const char *, int, const char *, unsigned) = dlsym(RTLD_NEXT, "renameat2");
    hold(to);
    return real(fd1, from, fd2, to, flags);
}
SHIM
    gcc -shared -fPIC -o "$work/widen.so" "$work/widen.c" -ldl || exit 2
    preload=$work/widen.so
fi
failed=0 damaged=0
for ((r = 1; r <= rounds; ++r)); do
    tmp="$work/round$r"
    mkdir -p "$tmp"
    pids=()
    for ((p = 0; p < procs; ++p)); do
        t=${tests[$(((r * procs + p) % ${#tests[@]}))]}
        LD_PRELOAD=$preload TMPDIR=$tmp SERIALS_TEST_KIND=db SERIALS_TEST_ENGINE=sqlite \
            "$exe" --gtest_filter="$t" >"$tmp/$p.log" 2>&1 &
        pids+=($!)
    done
    for p in "${!pids[@]}"; do
        if ! wait "${pids[$p]}"; then
            failed=$((failed + 1))
            if grep -qi "malformed\|not a database\|no such table" "$tmp/$p.log"; then
                damaged=$((damaged + 1))
                grep -i -m1 "malformed\|not a database\|no such table" "$tmp/$p.log"
            fi
        fi
    done
    rm -rf "$tmp"
done
echo "rounds $rounds x $procs processes: $failed failed, $damaged on a damaged template"
[ "$failed" -eq 0 ]
