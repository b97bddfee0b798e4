#!/usr/bin/env bash
# The page check's extra time per page of about 100 KB (2,000 pages; 100 with MERVOSK_BENCH_SMALL=1) and its
# peak memory on a 50 MB page against a 50 KB page; checked runs with and without --check-robots over as many
# pages on a tenth as many origins (robots.txt reads per origin, extra wall time). Uses the build in $MERVOSK_BUILD_DIR.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ "${1:-}" = "--small" ]; then
    export MERVOSK_BENCH_SMALL=1
fi
exec "$build/bin/mervosk-bench-linkcheck"
