#!/usr/bin/env bash
# Runs a benchmark against two throw-away PostgreSQL servers on loopback: the test
# server's settings (fsync=off) and PostgreSQL's own durability settings, as a library's
# server runs. The benchmark finds them by SERIALS_PG_HOST/SERIALS_PG_PORT and
# SERIALS_PG_DURABLE_HOST/SERIALS_PG_DURABLE_PORT (bench/BenchEngines.h) and measures
# SQLite, then each server. Both servers are stopped and removed afterwards.
#   scripts/bench-pg.sh build/bench/bench/marc_store_bench
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 <benchmark> [arguments]" >&2; exit 2; }
# The durable server's folder must be on a disk that really syncs: not a memory file system.
base=${SERIALS_BENCH_PG_DIR:-/var/tmp}
fast=$(mktemp -d "$base/serials-pg-test.XXXXXX")
durable=$(mktemp -d "$base/serials-pg-durable.XXXXXX")
if [ "$(stat -f -c %T "$durable")" = tmpfs ]; then
    echo "$0: $base is in memory, where fsync does nothing; set SERIALS_BENCH_PG_DIR to a disk" >&2
    rm -rf "$fast" "$durable"
    exit 2
fi
trap '"$top/scripts/pg-test-server.sh" stop "$fast"; "$top/scripts/pg-test-server.sh" stop "$durable"' EXIT
port=$((20000 + RANDOM % 20000))
"$top/scripts/pg-test-server.sh" start "$fast" "$port"
"$top/scripts/pg-test-server.sh" start "$durable" "$((port + 1))" durable
export SERIALS_PG_HOST=127.0.0.1 SERIALS_PG_PORT=$port SERIALS_PG_USER=postgres
export SERIALS_PG_DURABLE_HOST=127.0.0.1 SERIALS_PG_DURABLE_PORT=$((port + 1))
"$@"
