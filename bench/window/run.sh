#!/usr/bin/env bash
# The main window: start to a painted window, and 100,000 rows (5,000 with MERVOSK_BENCH_SMALL=1) arriving
# during a run: the GUI thread's longest stall and the memory per row; then the links window's sort and search
# over a 2,000-page ledger. Offscreen unless a display is chosen.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ ! -x "$build/bin/window_bench" ]; then
    echo "window_bench not built (it needs the tests' fixtures: MERVOSK_BUILD_TESTS=ON)"
    exit 1
fi
"$build/bin/window_bench" 2> >(grep -v -E '^(\s+\*|$)|Init Parameters|GL Type|Surface|QSG|Using |Sandboxing|qt\.webengine|WebEngineContext|No suitable|crbug|XDG_RUNTIME' >&2)
"$build/bin/ledger_table_bench"
