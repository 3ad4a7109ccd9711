#!/usr/bin/env bash
# Pictures of the login dialog, of the main window after a login, of the main window with a
# pane and two documents tiled side by side, taken from a client started on a new embedded
# database in a temporary program folder, of the platform's controls, of the MARC worksheet, of
# the code-table editors, of the fixed-field editors, of the worksheet's field hint box,
# special-character picker and pinyin chooser, of the catalogue window with its frequency, find and
# batch-ordering dialogs and the first page of its printed list, of the order workspace with its
# search pop-up and docked in the main window under a second document, of the import format
# editor and the ISO 2709 import window, of the sub-accounts window with its printed list, of
# the fund-receipts window, of the settlement window idle, under review and after a rollback, of the take-down and
# disposal windows, the subject navigation, the data management, the core-periodicals window, the binding window and the
# order statistics, the property-account window, the class-serial dialog, the partner-unit and gift windows,
# the check-in list, the title enquiry and the workload statistics.
#   scripts/screenshot.sh [output folder]   (default: build/screenshots)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build/screenshots}")
"$top/scripts/deps.sh"
"$top/scripts/build.sh" test
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export SERIALS_HOME=$home
# The shipped configuration files, laid out as scripts/run.sh lays them out.
layout_cfg() { mkdir -p "$home/CFG" && cp -rn "$top/cfg/." "$home/CFG/"; }
layout_cfg
export QT_QPA_PLATFORM=xcb
# The main window's first start is maximised, which takes a window manager to apply.
command -v openbox >/dev/null || { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q openbox; }
xvfb-run -a -s "-screen 0 1280x800x24" bash -c 'openbox & sleep 1; exec "$0" "$1"' \
    "$top/build/test/tests/shell/shell_screenshots" "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/platform/platform_screenshots" "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/worksheet/worksheet_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/codetables/codetables_screenshots" "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/marcdialogs/marcdialogs_screenshots" "$out" "$top/cfg/BM/BaseParam"
xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/marcdialogs/marc_dialog_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/catalog/catalog_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/department/department_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/ordering/ordering_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/checkin/checkin_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/firstread/firstread_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/claims/claims_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/handover/handover_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/funds/funds_receipts_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/funds/funds_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/funds/settlement_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/import/import_screenshots" "$out" \
    "$top/tests/data/marc/cnmarc-serials-gbk.iso"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/withdrawal/discipline_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/periodicals/periodicals_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/periodicals/periodicals_pres_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/withdrawal/withdrawal_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/binding/binding_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/statistics/statistics_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/statistics/statistics_arrival_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/withdrawal/purge_screenshots" "$out"
rm -rf "${home:?}"/* && layout_cfg && xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/test/tests/storage/storage_screenshots" "$out"
# The check-in window after the first check-in of a library's first day: the first-day test run
# on a new embedded database, with its picture saved.
SERIALS_SCREENSHOTS="$out" SERIALS_TEST_KIND=db xvfb-run -a -s "-screen 0 1280x800x24" \
    bash -c 'openbox & sleep 1; exec "$0" --gtest_filter="FirstDay.*"' "$top/build/test/tests/windows/windows_tests"
ls -l "$out"/*.png
