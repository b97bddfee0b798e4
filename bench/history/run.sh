#!/usr/bin/env bash
# The history writer's cost per row: 100,000 rows (10,000 with MERVOSK_BENCH_SMALL=1) handed over by the
# caller's thread, and the time the writer's thread needs to get them into the file.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ ! -x "$build/bin/history_bench" ]; then
    echo "history_bench not built (it needs the tests' support libraries: MERVOSK_BUILD_TESTS=ON)"
    exit 1
fi
exec "$build/bin/history_bench"
