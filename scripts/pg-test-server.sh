#!/usr/bin/env bash
# start <dir> <port> [durable]: creates and starts a throw-away PostgreSQL server on
#                     loopback, owned by the "postgres" account when run as root. The test
#                     server skips syncing to disk (fsync=off); "durable" keeps PostgreSQL's
#                     own durability settings, as a library's server runs, and wants a <dir>
#                     on a real disk;
# crashes <dir>:      prints what the server logged of server processes that died (a signal,
#                     a PANIC, a full disk, no memory) and succeeds only when there was one;
# stop <dir>:         stops it and removes the folder.
set -euo pipefail
cmd=$1 dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
    port=$3
    sync_setting="-c fsync=off"
    case "${4:-}" in
        "") ;;
        durable) sync_setting="" ;;
        *) echo "$0: the fourth argument is \"durable\" or nothing, not $4" >&2; exit 2 ;;
    esac
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    # Every account is trusted, except members of serials_password_checked: tests of a
    # wrong database password log in with such an account.
    hba="$dir/data/pg_hba.conf"
    { printf 'host all +serials_password_checked 127.0.0.1/32 scram-sha-256\n'
      printf 'host all +serials_password_checked ::1/128 scram-sha-256\n'
      cat "$hba"; } >"$hba.new"
    mv "$hba.new" "$hba"
    [ "$(id -u)" -eq 0 ] && chown postgres "$hba"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir $sync_setting -c max_connections=200" start >/dev/null
    as_owner "$bindir/psql" -h "$dir" -p "$port" -U postgres -d postgres -qc \
        "CREATE ROLE serials_password_checked NOLOGIN" >/dev/null
    ;;
crashes)
    # The postmaster restarts after a server process dies and drops every open connection:
    # the tests then only see "terminating connection", the cause is in the log.
    pattern='PANIC|terminated by signal|exited with exit code ([2-9]|[1-9][0-9])|No space left|out of memory|stuck spinlock'
    [ -f "$dir/server.log" ] && grep -Eq "$pattern" "$dir/server.log" || exit 1
    echo "$0: the PostgreSQL test server logged:" >&2
    grep -E -B2 -A2 "$pattern" "$dir/server.log" | tail -n 60 >&2
    df -h "$dir" >&2 || true
    free -m >&2 || true
    ;;
stop)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
