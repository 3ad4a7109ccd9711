#!/usr/bin/env bash
# Builds the client and starts it on the embedded SQLite database.
# The program folder is $SERIALS_HOME (default: var/ in the checkout); a settings
# file pointing at DAT/serials.db is written there when none exists.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" app
export SERIALS_HOME=${SERIALS_HOME:-$top/var}
mkdir -p "$SERIALS_HOME"/{BIN,DOC,CFG,LOG,TMP,DAT}
# The configuration files the program ships; a file a library has edited stays as it is.
cp -rn "$top/cfg/." "$SERIALS_HOME/CFG/"
cp -n "$top/dist/license.txt" "$SERIALS_HOME/license.txt"
if [ ! -f "$SERIALS_HOME/telmos.ini" ]; then
    cat > "$SERIALS_HOME/telmos.ini" <<INI
[LIB-DATA]
LIB_SERVER=SERIALS

[SERIALS]
DRIVER=QSQLITE
DATABASE=DAT/serials.db
DSN=serials
SERVER=
UID=
PWD=
INI
    chmod 600 "$SERIALS_HOME/telmos.ini"
    echo "Wrote $SERIALS_HOME/telmos.ini (embedded SQLite database)"
fi
exec "$top/build/app/bin/serials" "$@"
