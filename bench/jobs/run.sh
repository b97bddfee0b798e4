#!/usr/bin/env bash
# mervosk-submit --jobs 1/4/16/64 against a loopback server that answers after a delay, beside the ideal.
# Uses the build in $MERVOSK_BUILD_DIR; MERVOSK_BENCH_SMALL=1 runs a small size.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
exec "$build/bin/mervosk-bench-jobs" "$@"
