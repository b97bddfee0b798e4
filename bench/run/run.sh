#!/usr/bin/env bash
# A submission run through mervosk-submit against curl on the same addresses, and the run's own cost.
# Uses the build in $MERVOSK_BUILD_DIR; MERVOSK_BENCH_SMALL=1 runs a small size.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
exec "$build/bin/mervosk-bench-run" "$@"
