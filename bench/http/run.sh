#!/usr/bin/env bash
# Our HTTP client against curl: sequential GETs on one kept connection and with a new connection each.
# Uses the build in $MERVOSK_BUILD_DIR; MERVOSK_BENCH_SMALL=1 runs a small size.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
exec "$build/bin/mervosk-bench-http" "$@"
