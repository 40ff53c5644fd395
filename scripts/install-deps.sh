#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
# Arguments name further packages that a caller needs (packaging and its checks).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n qt6-image-formats-plugins qt6-qpa-plugins qt6-svg-dev
    libgl-dev libsqlite3-dev zlib1g-dev libdeflate-dev libsodium-dev libarchive-dev mdbtools-dev libheif-dev
    libx11-dev libxkbfile-dev libxtst-dev x11-xkb-utils x11-utils xvfb xauth
    libxcb1-dev openbox
    postgresql-15 libpq-dev libqt6sql6-psql
    fonts-noto-core libgtest-dev libgmock-dev libbenchmark-dev python3 pigz bindfs librsvg2-bin
    libheif-examples libvips-tools poppler-utils
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
