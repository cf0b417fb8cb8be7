#!/usr/bin/env bash
# Time from launching the program to the first picture of its main menu on
# screen, under a virtual screen, the program and the screen pinned to four
# cores (0-3, or the list SDS_LAUNCH_TIME_CORES gives), against a bare
# window's start: the median of several runs (default 5).
#   bench/app/launch_time.sh [runs]
# Each run starts the program at the main menu, playing back an empty
# recording: the self tester logs "All events are played" at the start of the
# menu's first frame, and the program ends two frames later. A preloaded
# library (sds_swap_times) writes the time of each picture the program shows
# with the length its log had then: the first picture after that line is the
# menu's first, the one the trainee sees (the start-up screen's fade comes
# before it). In turn with it, the anchor (bench_launch_anchor) starts the same
# rendering root and plug-ins, the same render system and 1024 x 768 window,
# and draws one frame, timed by the same library: what any program of the
# rendering engine waits for. The ratio of the two medians is the program's
# start against that floor, taken at the same load; launch_own_s is what the
# program adds to it beyond the start-up screen's configured fade
# ("InitProgress"/"FadeOutTime"), which it waits out on purpose. A last run, not counted,
# keeps the menu's first picture as build/bench-work/launch_time/menu.png.
# The runs share one Xvfb server and a run tree of their own in
# build/bench-work/launch_time.
# SDS_LAUNCH_TIME_PROGRAM and SDS_LAUNCH_TIME_CONF measure another build of
# the program with its conf/ folder (and the data/ beside it), such as one
# from before a change.
set -euo pipefail
if [ -z "${SDS_LAUNCH_TIME_PINNED:-}" ]; then
    SDS_LAUNCH_TIME_PINNED=1 exec taskset -c "${SDS_LAUNCH_TIME_CORES:-0-3}" "$0" "$@"
fi
runs="${1:-5}"
program="${SDS_LAUNCH_TIME_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" launch_time "${SDS_LAUNCH_TIME_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
echo '<RecordedEvents><Analog/><Discrete/></RecordedEvents>' >"$work/empty.xml"
preload="$build/bench/app/libsds_swap_times.so"
anchor="$build/bench/app/bench_launch_anchor"
for file in "$preload" "$anchor"; do
    [ -e "$file" ] || { echo "no $file: build the benchmarks" >&2; exit 1; }
done
fade_s=$(sed -n 's/.*<InitProgress[^>]* FadeOutTime="\([^"]*\)".*/\1/p' ../conf/conf.xml | head -1)
fade_s="${fade_s:-0.3}"
mapfile -t plugins < <(sed -n 's/.*<Plugin Name="\([^"]*\)".*/\1/p' ../conf/conf.xml)
log=../logs/dravonkel.log
swaps="$work/swaps.txt"
menu_line="CSelfTester: All events are played"

# Runs the command to its end with the swap library preloaded and prints the
# milliseconds from its launch to its first picture after the log (when one is
# given) took in the line; nothing when there is no such picture.
time_picture() { # <log or -> <command...>
    local watched="$1"
    shift
    rm -f "$swaps" "$log"
    local start=$EPOCHREALTIME
    SDS_SWAP_TIMES="$swaps" SDS_SWAP_TIMES_LOG="$watched" LD_PRELOAD="$preload" "$@" >/dev/null 2>&1 || true
    [ -s "$swaps" ] || return 0
    local after=-1
    if [ "$watched" != - ]; then
        # The log's length in bytes once it holds the line.
        after=$(LC_ALL=C awk -v line="$menu_line" '{ n += length($0) + 1 } index($0, line) { print n; exit }' \
            "$watched")
        [ -n "$after" ] || return 0
    fi
    awk -v a="$start" -v after="$after" '$3 >= after { printf "%d\n", ($2 / 1e9 - a) * 1000; exit }' "$swaps"
}

median_of() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

program_run=("$program" --StartState MainMenu --PlayEvents ../empty.xml --DisableInputs --Silent)
times=()
anchor_times=()
for run in $(seq "$runs"); do
    ms=$(time_picture - "$anchor" ../logs/anchor.log "${plugins[@]}")
    [ -n "$ms" ] || { echo "run $run: the anchor drew no frame (see $work/bin/Ogre.log)" >&2; exit 1; }
    anchor_times+=("$ms")
    anchor_ms=$ms
    ms=$(time_picture "$log" "${program_run[@]}")
    [ -n "$ms" ] || { echo "run $run: the program showed no menu (see $work/logs/dravonkel.log)" >&2; exit 1; }
    times+=("$ms")
    echo "run $run: ${ms} ms, anchor ${anchor_ms} ms"
done
# The picture the runs stopped at.
rm -rf "$work/menu"
mkdir -p "$work/menu"
SDS_SWAP_PICTURES="$work/menu" SDS_SWAP_PICTURES_AFTER="$menu_line" SDS_SWAP_PICTURES_MAX=1 \
    time_picture "$log" "${program_run[@]}" >/dev/null
if [ -e "$work/menu/1.ppm" ]; then
    convert "$work/menu/1.ppm" "$work/menu.png"
    echo "the menu's first picture: $work/menu.png"
fi
median=$(median_of "${times[@]}")
anchor_median=$(median_of "${anchor_times[@]}")
echo "launch to the first picture of the main menu: median ${median} ms over $runs runs, a bare window's ${anchor_median} ms; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v m="$median" 'BEGIN { printf "launch_s=%.3f\n", m / 1000 }'
awk -v m="$anchor_median" 'BEGIN { printf "launch_anchor_s=%.3f\n", m / 1000 }'
awk -v m="$median" -v a="$anchor_median" 'BEGIN { printf "launch_ratio=%.2f\n", m / a }'
awk -v m="$median" -v a="$anchor_median" -v f="$fade_s" 'BEGIN { printf "launch_own_s=%.3f\n", (m - a) / 1000 - f }'
