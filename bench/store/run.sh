#!/usr/bin/env bash
# Opening the template list over 100,000 templates (5,000 with MERVOSK_BENCH_SMALL=1), Access and SQLite:
# time and peak memory of open + count + full walk, each in a fresh process. Then mervosk-templates prune
# removing 90% of a store of that size after three recorded runs (goal <= 3 s at 100,000).
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
status=0
if [ -x "$build/bin/store_bench" ]; then
    "$build/bin/store_bench" || status=1
else
    echo "store_bench not built (it needs the tests' fixture writers: MERVOSK_BUILD_TESTS=ON)"
    status=1
fi
"$build/bin/prune_bench" || status=1
exit $status
