#!/usr/bin/env bash
# Time from clicking "Jump log" on the main menu to the first frame that shows
# the log, in the real program under a virtual screen drawn by Mesa's
# software renderer, the program and the screen pinned to four cores (0-3),
# for a profile of 1,000 and one of 4,000 jumps: the median of several runs
# each (default 3).
#   bench/app/jumplog_open.sh [runs]
# The script writes the profile: jumps numbered from 1 at the shipped drop
# zone with the first preset's entries, as the game mode records them, two
# configurations taking turns. Each run starts the program at the main menu
# and clicks Jump log (xdotool, the time of the click read just before it). A
# preloaded library (sds_swap_times) writes the time of each picture the
# program shows with the length its log had then: the first picture after
# the log's "Displaying wndStatistics" is the one that shows it. Then the
# list is scrolled by the wheel, 20 steps a quarter of a second apart, and the
# longest time from a step to the next picture is given. The runs share one Xvfb server and a run
# tree of their own in build/bench-work/jumplog_open.
# SDS_JUMPLOG_OPEN_COUNTS gives other profile lengths than "1000 4000".
# SDS_JUMPLOG_OPEN_PROGRAM and SDS_JUMPLOG_OPEN_CONF measure another build of
# the program with its conf/ folder (and the data/ beside it), such as one
# from before a change.
set -euo pipefail
if [ -z "${SDS_JUMPLOG_OPEN_PINNED:-}" ]; then
    SDS_JUMPLOG_OPEN_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
runs="${1:-3}"
program="${SDS_JUMPLOG_OPEN_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" jumplog_open "${SDS_JUMPLOG_OPEN_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
preload="$build/bench/app/libsds_swap_times.so"
[ -e "$preload" ] || { echo "no $preload: build the benchmarks" >&2; exit 1; }
log=../logs/dravonkel.log
swaps="$work/swaps.txt"

# Where the program's buttons and the jump list are.
. "$top/tests/e2e/places.sh"

# The real time (ns) of the first picture shown once the log was <bytes> long.
swap_after() { # <bytes>
    awk -v l="$1" '$3 >= l { print $2; found = 1; exit } END { exit !found }' "$swaps"
}

# Opens the jump log once; prints the milliseconds to its first frame and the
# longest wait for a picture while its list is scrolled.
open_once() {
    rm -f "$swaps" $log
    SDS_SWAP_TIMES="$swaps" SDS_SWAP_TIMES_LOG=$log LD_PRELOAD="$preload" \
        "$program" --StartState MainMenu --Silent 2>/dev/null &
    pid=$!
    await "Entering Menu mode" 60
    sleep 1
    pointer_to $main_jump_log
    sleep 1
    local clicked shown opened
    clicked=$EPOCHREALTIME
    xdotool click 1
    await "Displaying wndStatistics" 60
    opened=$(($(grep -bF "Displaying wndStatistics" $log | head -1 | cut -d: -f1) + 1))
    local deadline=$((SECONDS + 60))
    until shown=$(swap_after $opened); do
        kill -0 $pid 2>/dev/null && [ $SECONDS -lt $deadline ] || give_up "no frame after the jump log opened"
        sleep 0.05
    done
    # Scrolling: the wheel over the list, a step a quarter of a second; each
    # step's time to the next picture.
    xdotool mousemove_relative -- -190 10
    sleep 1
    local steps="$work/steps.txt"
    : >"$steps"
    for button in 5 5 5 5 5 5 5 5 5 5 4 4 4 4 4 4 4 4 4 4; do
        echo "$EPOCHREALTIME" >>"$steps"
        xdotool click $button
        sleep 0.25
    done
    sleep 0.5
    stop_program $pid
    awk -v c="$clicked" -v s="$shown" 'FNR == NR { step[++n] = $1 * 1e9; next }
        { swap[++m] = $2 }
        END {
            for (i = 1; i <= n; ++i)
                for (j = 1; j <= m; ++j)
                    if (swap[j] > step[i]) { if (swap[j] - step[i] > longest) longest = swap[j] - step[i]; break }
            printf "%d %d\n", (s - c * 1e9) / 1e6, longest / 1e6
        }' "$steps" "$swaps"
}

results=()
for count in ${SDS_JUMPLOG_OPEN_COUNTS:-1000 4000}; do
    rm -rf ../profiles ../conf/settings.xml
    write_profile $count
    times=()
    for run in $(seq "$runs"); do
        open_once >"$work/run.txt"
        read -r ms longest <"$work/run.txt"
        echo "$count jumps, run $run: ${ms} ms to the first frame, longest scroll step ${longest} ms"
        times+=("$ms")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "$count jumps: median ${median} ms over $runs runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
    results+=("jumplog_open_s_$count=$(awk -v m="$median" 'BEGIN { printf "%.3f", m / 1000 }')")
done
printf '%s\n' "${results[@]}"
