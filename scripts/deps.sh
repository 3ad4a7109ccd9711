#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libgl-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    postgresql
    qt6-translations-l10n
    fonts-wqy-microhei unicode-data bzip2 yaz zbar-tools poppler-utils python3-openpyxl
    qtkeychain-qt6-dev
    xvfb xauth desktop-file-utils
    libxlsxwriter-dev libzip-dev zlib1g-dev libexpat1-dev libfreexl-dev mdbtools-dev libshp-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
