#!/usr/bin/env bash
# Time from launching the program to the first frame of its main menu, under
# a virtual screen, the program and the screen pinned to four cores (0-3),
# against a bare window's start: the median of several runs (default 5).
#   bench/app/launch_time.sh [runs]
# Each run starts the program at the main menu, playing back an empty
# recording: the self tester logs "All events are played" at the start of the
# first frame, and the program ends two frames later. In turn with it, the
# anchor (bench_launch_anchor) starts the same rendering root and plug-ins,
# the same render system and 1024 x 768 window, and draws one frame: what any
# program of the rendering engine waits for. The ratio of the two medians is
# the program's start against that floor, taken at the same load. Each log is
# watched from the other cores by a loop that starts no process, so that the
# watching takes nothing from the program's; on a machine of four cores or
# fewer it is watched beside the program, less often. The runs share one Xvfb
# server and a run tree of their own in build/bench-work/launch_time.
# SDS_LAUNCH_TIME_PROGRAM and SDS_LAUNCH_TIME_CONF measure another build of
# the program with its conf/ folder (and the data/ beside it), such as one
# from before a change.
set -euo pipefail
if [ -z "${SDS_LAUNCH_TIME_PINNED:-}" ]; then
    SDS_LAUNCH_TIME_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
runs="${1:-5}"
program="${SDS_LAUNCH_TIME_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" launch_time "${SDS_LAUNCH_TIME_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
echo '<RecordedEvents><Analog/><Discrete/></RecordedEvents>' >"$work/empty.xml"
# Nothing is ever written to it: the watcher's sleep is a read from it that
# times out.
idle="$work/idle"
mkfifo "$idle"

cores=$(nproc --all)
if [ "$cores" -gt 4 ]; then
    watcher=(taskset -c "4-$((cores - 1))")
    pause=0.002
else
    watcher=()
    pause=0.02
fi

anchor="$build/bench/app/bench_launch_anchor"
[ -x "$anchor" ] || { echo "no $anchor: build the benchmarks" >&2; exit 1; }
mapfile -t plugins < <(sed -n 's/.*<Plugin Name="\([^"]*\)".*/\1/p' ../conf/conf.xml)

# Starts the command and prints the milliseconds until its log (removed
# first) holds the line, or nothing when the command ended before.
time_start() { # <log> <line> <command...>
    local log="$1" line="$2"
    shift 2
    rm -f "$log"
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 &
    local pid=$!
    # The loop follows the log through one descriptor and sleeps in bash's own
    # read: it starts no process. A grep and a sleep started every 2 ms, even
    # on other cores, slowed the program's own start by a fifth and more.
    local seen
    seen=$("${watcher[@]}" bash -c '
        exec 4<>"$1"
        until [ -e "$2" ]; do
            kill -0 '$pid' 2>/dev/null || exit 0
            read -t '$pause' -u 4 || true
        done
        exec 3<"$2"
        partial=
        while :; do
            if IFS= read -r line <&3; then
                [[ $partial$line == *"$3"* ]] && break
                partial=
            else
                partial+=$line
                kill -0 '$pid' 2>/dev/null || exit 0
                read -t '$pause' -u 4 || true
            fi
        done
        echo $EPOCHREALTIME' watch "$idle" "$log" "$line")
    wait $pid || true
    [ -n "$seen" ] && awk -v a="$start" -v b="$seen" 'BEGIN { printf "%d\n", (b - a) * 1000 }'
}

median_of() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

times=()
anchor_times=()
for run in $(seq "$runs"); do
    ms=$(time_start ../logs/anchor.log "Anchor frame is drawn" "$anchor" ../logs/anchor.log "${plugins[@]}")
    [ -n "$ms" ] || { echo "run $run: the anchor drew no frame (see $work/bin/Ogre.log)" >&2; exit 1; }
    anchor_times+=("$ms")
    anchor_ms=$ms
    ms=$(time_start ../logs/dravonkel.log "CSelfTester: All events are played" \
        "$program" --StartState MainMenu --PlayEvents ../empty.xml --DisableInputs --Silent)
    [ -n "$ms" ] || { echo "run $run: the program ended before its first frame (see $work/logs/dravonkel.log)" >&2; exit 1; }
    times+=("$ms")
    echo "run $run: ${ms} ms, anchor ${anchor_ms} ms"
done
median=$(median_of "${times[@]}")
anchor_median=$(median_of "${anchor_times[@]}")
echo "launch to the first frame of the main menu: median ${median} ms over $runs runs, a bare window's ${anchor_median} ms; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v m="$median" 'BEGIN { printf "launch_s=%.3f\n", m / 1000 }'
awk -v m="$anchor_median" 'BEGIN { printf "launch_anchor_s=%.3f\n", m / 1000 }'
awk -v m="$median" -v a="$anchor_median" 'BEGIN { printf "launch_ratio=%.2f\n", m / a }'
