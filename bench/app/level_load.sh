#!/usr/bin/env bash
# Time from clicking Jump on the drop-zone screen to the first frame of the
# jump, in the real program under a virtual screen drawn by Mesa's software
# renderer, the program and the screen pinned to four cores (0-3): the median
# of several runs (default 5).
#   bench/app/level_load.sh [runs]
# Each run starts the program at the main menu with a profile of no jumps,
# clicks Start and then, with the pointer already over it, Jump (xdotool, the
# time of the click read just before it). A preloaded library
# (sds_swap_times) writes the time of each picture the program shows with
# the length its log had then: the first picture after the log's "Drop zone
# is loaded" is the jump's first frame; the pictures between the click and
# it are the loading screen's. The runs share one Xvfb server and a run tree
# of their own in build/bench-work/level_load.
# With SDS_LEVEL_LOAD_PERF set, perf records the program's threads from just
# before the click to the jump's first frame into
# build/bench-work/level_load/perf.data (the last run's).
# SDS_LEVEL_LOAD_PROGRAM and SDS_LEVEL_LOAD_CONF measure another build of the
# program with its conf/ folder (and the data/ beside it), such as one from
# before a change.
set -euo pipefail
if [ -z "${SDS_LEVEL_LOAD_PINNED:-}" ]; then
    SDS_LEVEL_LOAD_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
runs="${1:-5}"
program="${SDS_LEVEL_LOAD_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" level_load "${SDS_LEVEL_LOAD_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
preload="$build/bench/app/libsds_swap_times.so"
[ -e "$preload" ] || { echo "no $preload: build the benchmarks" >&2; exit 1; }
log=../logs/dravonkel.log
swaps="$work/swaps.txt"

# Where the program's buttons are on the 1024 x 768 screen.
main_start="511 295"
dz_jump="846 654"

times=()
for run in $(seq "$runs"); do
    rm -rf ../profiles ../conf/settings.xml "$swaps" $log
    mkdir ../profiles
    SDS_SWAP_TIMES="$swaps" SDS_SWAP_TIMES_LOG=$log LD_PRELOAD="$preload" \
        "$program" --StartState MainMenu --Silent 2>/dev/null &
    pid=$!
    await "Entering Menu mode" 60
    sleep 1
    pointer_to $main_start
    xdotool click 1
    await "Displaying wndDropZone" 10
    sleep 1
    pointer_to $dz_jump
    sleep 1
    perf_pid=
    if [ -n "${SDS_LEVEL_LOAD_PERF:-}" ] && [ "$run" = "$runs" ]; then
        perf record -F 499 --call-graph dwarf,16384 -o "$work/perf.data" -p $pid >/dev/null 2>&1 &
        perf_pid=$!
        sleep 0.5
    fi
    clicked=$EPOCHREALTIME
    xdotool click 1
    await "Drop zone is loaded" 60
    # The log's length just after its line: a picture at least as long came after it.
    loaded=$(($(grep -bF "Drop zone is loaded" $log | head -1 | cut -d: -f1) + 1))
    deadline=$((SECONDS + 30))
    until awk -v l="$loaded" '$3 >= l { found = 1; exit } END { exit !found }' "$swaps"; do
        kill -0 $pid 2>/dev/null && [ $SECONDS -lt $deadline ] || give_up "no frame after the drop zone was loaded"
        sleep 0.05
    done
    [ -z "$perf_pid" ] || { kill -INT $perf_pid; wait $perf_pid || true; }
    stop_program $pid
    read -r ms frames < <(awk -v c="$clicked" -v l="$loaded" '
        BEGIN { c *= 1e9 }
        $2 < c { next }
        $3 >= l { printf "%d %d\n", ($2 - c) / 1e6, n; exit }
        { ++n }' "$swaps")
    echo "run $run: ${ms} ms, $frames loading frames"
    times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "Jump clicked to the jump's first frame: median ${median} ms over $runs runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v m="$median" 'BEGIN { printf "level_load_s=%.3f\n", m / 1000 }'
