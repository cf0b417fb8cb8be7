#!/usr/bin/env bash
# Runs the whole suite (tools/test.sh) with a busy process beside it on every
# core, as on a trainee's machine that is doing other work: the suite must pass
# as it does on a quiet machine, only slower. The busy processes end with
# the suite. Under taskset, only the cores it allows count.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

busy=()
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_busy EXIT

for _ in $(seq "$(nproc)"); do
    yes >/dev/null &
    busy+=($!)
done
echo "$(nproc) busy processes beside the suite"
start=$(date +%s)
status=0
"$top/tools/test.sh" || status=$?
echo "The suite under load took $(( $(date +%s) - start )) s"
exit $status
