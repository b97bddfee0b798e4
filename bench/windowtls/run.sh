#!/usr/bin/env bash
# A run in the main window of 2,000 https templates (200 with MERVOSK_BENCH_SMALL=1) over loopback TLS with
# 16 jobs against mervosk-submit --https --jobs 16: both wall times and the GUI thread's longest stall.
# Offscreen unless a display is chosen.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ ! -x "$build/bin/mervosk-bench-window-tls" ]; then
    echo "mervosk-bench-window-tls not built (it needs the tests' fixtures: MERVOSK_BUILD_TESTS=ON)"
    exit 1
fi
exec "$build/bin/mervosk-bench-window-tls" 2> >(grep -v -E '^(\s+\*|$)|Init Parameters|GL Type|Surface|QSG|Using |Sandboxing|qt\.webengine|WebEngineContext|No suitable|crbug|XDG_RUNTIME' >&2)
