#!/usr/bin/env bash
# mervosk-submit and the window against slow loopback sites (http and https), jobs 1 to 512, beside the ideal;
# then a checked run at 64 jobs. Uses the build in $MERVOSK_BUILD_DIR; MERVOSK_BENCH_SMALL=1 runs a small size.
set -euo pipefail
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
"$build/bin/mervosk-bench-latency"
exec "$build/bin/mervosk-bench-latency" --check-links
