#!/usr/bin/env bash
# Servers that never stop sending: each request fails soon, and the peak resident size stays flat.
# Uses the build in $MERVOSK_BUILD_DIR; MERVOSK_BENCH_SMALL=1 leaves out the 1 GiB body.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
exec "$build/bin/mervosk-bench-endless" "$@"
