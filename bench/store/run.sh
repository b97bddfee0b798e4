#!/usr/bin/env bash
# Opening the template list over 100,000 templates (5,000 with MERVOSK_BENCH_SMALL=1), Access and SQLite:
# time and peak memory of open + count + full walk, each in a fresh process.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ ! -x "$build/bin/store_bench" ]; then
    echo "store_bench not built (it needs the tests' fixture writers: MERVOSK_BUILD_TESTS=ON)"
    exit 1
fi
exec "$build/bin/store_bench"
