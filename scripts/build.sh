#!/usr/bin/env bash
# Configures and builds into build/ (or $MERVOSK_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${MERVOSK_BUILD_DIR:-$here/build}"
bash "$here/scripts/bootstrap.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
