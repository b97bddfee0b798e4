#!/usr/bin/env bash
# Configures and builds into build/ (or $MERVOSK_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${MERVOSK_BUILD_DIR:-$here/build}"
bash "$here/scripts/bootstrap.sh"
# A compiler cache, where there is one, makes rebuilds in fresh clones cheap.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
