#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# and the database tests once on SQLite and once on a PostgreSQL server that
# this script starts on loopback and stops again. Extra arguments go to ctest
# (for example: -L sqlite, -L postgresql, -R Login).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" test

pgdir=$(mktemp -d /tmp/serials-pg.XXXXXX)
port=${SERIALS_PG_PORT:-$((20000 + RANDOM % 20000))}
trap '"$top/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
"$top/scripts/pg-test-server.sh" start "$pgdir" "$port"

export SERIALS_PG_HOST=127.0.0.1 SERIALS_PG_PORT=$port SERIALS_PG_USER=postgres SERIALS_PG_DATABASE=postgres
export SERIALS_PG_BINDIR=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
ctest --test-dir "$top/build/test" --output-on-failure -j "${SERIALS_JOBS:-$(nproc)}" "$@"
