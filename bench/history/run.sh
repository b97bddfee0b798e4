#!/usr/bin/env bash
# The history writer's cost per row: 100,000 rows (10,000 with MERVOSK_BENCH_SMALL=1) handed over by the
# caller's thread, and the time the writer's thread needs to get them into the file. Then a whole run of
# mervosk-submit over 100,000 templates (2,000 small) with the history on against --no-history. Then the ledger of
# a history of 100,000 pages x 50 checking runs (2,000 x 5 small): links, the ledger window's reads, list. Last,
# the upgrade of a history of format 1 of 5 M rows (100,000 small) before a run.
set -euo pipefail
# --small does what MERVOSK_BENCH_SMALL=1 does.
build="${MERVOSK_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
if [ "${1:-}" = "--small" ]; then
    export MERVOSK_BENCH_SMALL=1
    shift
fi
status=0
if [ -x "$build/bin/history_bench" ]; then
    "$build/bin/history_bench" || status=1
else
    echo "history_bench not built (it needs the tests' support libraries: MERVOSK_BUILD_TESTS=ON)"
    status=1
fi
"$build/bin/mervosk-bench-history-run" "$@" || status=1
if [ -x "$build/bin/ledger_bench" ]; then
    "$build/bin/ledger_bench" || status=1
else
    echo "ledger_bench not built (it needs the tests' support libraries: MERVOSK_BUILD_TESTS=ON)"
    status=1
fi
if [ -x "$build/bin/history_upgrade_bench" ]; then
    "$build/bin/history_upgrade_bench" || status=1
else
    echo "history_upgrade_bench not built (it needs the tests' support libraries: MERVOSK_BUILD_TESTS=ON)"
    status=1
fi
exit $status
