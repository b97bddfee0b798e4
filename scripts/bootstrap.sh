#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the checks of .ci/run need
# (format-check lists the files through git; the fuzzing and screenshot scripts install their own extras).
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libboost-dev
    mdbtools mdbtools-dev
    libsqlite3-dev sqlite3
    nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-private-dev qt6-webengine-dev qt6-charts-dev libgl-dev
    libsodium-dev libpsl-dev libssl-dev libxml2-dev libidn2-dev zlib1g-dev
    python3-protego python3-html5lib ccache
    fonts-wqy-microhei qt6-translations-l10n
    curl nginx wrk tinyproxy microsocks
    librsvg2-bin desktop-file-utils dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
