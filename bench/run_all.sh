#!/usr/bin/env bash
# Runs every benchmark script bench/*/run.sh; --small gives each a small size (for CI).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export MERVOSK_BUILD_DIR="${MERVOSK_BUILD_DIR:-$(cd "$here/.." && pwd)/build}"
[ "${1:-}" = "--small" ] && export MERVOSK_BENCH_SMALL=1
status=0
for script in "$here"/*/run.sh; do
    [ -e "$script" ] || continue
    echo "== $(basename "$(dirname "$script")")"
    bash "$script" || { echo "benchmark failed: $script"; status=1; }
done
exit $status
