#!/usr/bin/env bash
# Frame times of the force-field edition under the canopy against the
# lesson's, in one run on the same cores:
#   bench/app/ff_canopy_frames.sh [seconds]
# First canopy_frames.sh measures the lesson's canopy flight over the given
# span (default 20 s), started at the presets' highest altitude (100 m): its
# median is the reference. Then the program starts
# in the force-field edition, the program and its virtual screen pinned to the
# same four cores (0-3), straight into the shipped scene
# $SDS_FF_CANOPY_FRAMES_SCENE (default Thermals, the only scene in the run
# tree) from its force-fields screen; the first jump's help is closed with a
# click, the jumper goes out, lets go and pulls at once, each key given again
# until its state comes. From the log's "CCanopyRideState" to the verdict
# (at most two minutes) the frames are counted, each swap of the window's
# buffers timed by the preloaded library (sds_swap_times), which also tells
# which frame came after the verdict's line. Prints the median and 99th
# percentile of the force-field canopy's frames, the median of its last
# three seconds (the last metres, where the side camera and the trails are
# closest), its frames a second, and last the ratio of its median to the
# lesson's. SDS_FF_CANOPY_FRAMES_LESSON, given, is taken for the lesson's
# median instead of measuring it; with SDS_FF_CANOPY_FRAMES_PERF set, perf
# records the program's threads under the canopy into
# build/bench-work/ff_canopy_frames/perf.data.
set -euo pipefail
if [ -z "${SDS_FF_CANOPY_FRAMES_PINNED:-}" ]; then
    SDS_FF_CANOPY_FRAMES_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
span="${1:-20}"
scene="${SDS_FF_CANOPY_FRAMES_SCENE:-Thermals}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The lesson first, in its own run tree and virtual screen: its last lines
# are the reference figures.
if [ -z "${SDS_BENCH_XVFB:-}" ] && [ -z "${SDS_FF_CANOPY_FRAMES_LESSON:-}" ]; then
    # At most the presets' highest altitude, which the lesson keeps to.
    lesson=$(SDS_CANOPY_FRAMES_ALTITUDE="${SDS_CANOPY_FRAMES_ALTITUDE:-100}" "$here/canopy_frames.sh" "$span" | tee /dev/stderr | grep '^canopy_frame_ms_median=' | cut -d= -f2)
    [ -n "$lesson" ] || { echo "no lesson median from canopy_frames.sh" >&2; exit 1; }
    export SDS_FF_CANOPY_FRAMES_LESSON="$lesson"
fi
source "$here/bench_tree.sh" ff_canopy_frames "" -- "$@"
preload="$build/bench/app/libsds_swap_times.so"
[ -e "$preload" ] || { echo "no $preload: build the benchmarks" >&2; exit 1; }
log=../logs/dravonkel.log
swaps="$work/swaps.txt"

# The force-field edition, its scenes' folder holding the one scene flown.
sed -i "s/<Application Edition=\"[A-Za-z]*\"/<Application Edition=\"DovuvUvozeVozediza\"/" ../conf/conf.xml
data="$(readlink -f ../data)"
rm ../data
mkdir -p ../data/DovuvUvozeVozediza
for entry in "$data"/*; do
    [ "$(basename "$entry")" = DovuvUvozeVozediza ] || ln -s "$entry" ../data/
done
for entry in "$data"/DovuvUvozeVozediza/*; do
    case "$(basename "$entry")" in
    *.ForceFields) [ "$(basename "$entry")" = "$scene.ForceFields" ] || continue ;;
    esac
    ln -s "$entry" ../data/DovuvUvozeVozediza/
done
[ -e "../data/DovuvUvozeVozediza/$scene.ForceFields" ] || { echo "no scene $scene" >&2; exit 1; }

# Presses the key until the log holds the line.
key_until() { # <key> <text>
    local tries
    for tries in $(seq 20); do
        logged "$2" && return 0
        xdotool key "$1"
        for _ in $(seq 10); do
            logged "$2" && return 0
            sleep 0.1
        done
    done
    give_up "no '$2' in the log"
}

rm -f "$swaps"
SDS_SWAP_TIMES="$swaps" SDS_SWAP_TIMES_LOG="$log" LD_PRELOAD="$preload" \
    "$build/run/bin/dravonkel" --StartState GameMode --Silent 2>/dev/null &
pid=$!
trap end_program EXIT

await "Displaying wndHelp" 120
sleep 1
for _ in $(seq 10); do
    pointer_to 815 634
    xdotool click 1
    for _ in $(seq 20); do
        logged "Restored input mode: ExitPlane" && break 2
        sleep 0.1
    done
done
await "Restored input mode: ExitPlane" 1
xdotool mousemove 1023 767
# Past the count-down, then out, let go and pull.
sleep 4
key_until space "HangingOutOfPlaneState"
key_until space "CFreeFallState"
key_until space "CDeploymentState"
await "CCanopyRideState" 30
ride_log_size=$(stat -c %s "$log")
ticks_before=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
started=$SECONDS
perf_pid=
if [ -n "${SDS_FF_CANOPY_FRAMES_PERF:-}" ]; then
    perf record -g -o "$work/perf.data" -p $pid -- sleep 120 >/dev/null 2>&1 &
    perf_pid=$!
fi
until logged " is in " || [ $((SECONDS - started)) -ge 120 ]; do
    kill -0 $pid 2>/dev/null || give_up "the program ended"
    sleep 0.1
done
ticks=$(($(awk '{ print $14 + $15 }' /proc/$pid/stat) - ticks_before))
[ -z "$perf_pid" ] || { kill -INT "$perf_pid"; wait "$perf_pid" || true; }
verdict_log_size=$(grep -b -m1 -F " is in " "$log" | cut -d: -f1 || true)
sleep 1
cp "$swaps" "$work/swaps-kept.txt"
end_program
trap - EXIT

# The frames of the canopy flight: the swaps after the log held the canopy's
# line, up to the first one after the verdict's line.
awk -v from="$ride_log_size" -v to="${verdict_log_size:-}" '
    $3 < from { next }
    first == "" { first = $1; last = $1; next }
    { printf "%.0f %.3f\n", $1, ($1 - last) / 1e6; last = $1 }
    to != "" && $3 > to { exit }' "$work/swaps-kept.txt" >"$work/ride.txt"
frames=$(wc -l <"$work/ride.txt")
[ "$frames" -gt 1 ] || give_up "no frames counted under the canopy"
cut -d' ' -f2 "$work/ride.txt" | sort -n >"$work/frame_ms.txt"
end_ns=$(tail -1 "$work/ride.txt" | cut -d' ' -f1)
awk -v end="$end_ns" '$1 >= end - 3e9 { print $2 }' "$work/ride.txt" | sort -n >"$work/last_frame_ms.txt"
seconds=$(awk '{ s += $2 } END { printf "%.3f", s / 1000 }' "$work/ride.txt")
median() { awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' "$1"; }
ff_median=$(median "$work/frame_ms.txt")
p99=$(awk -v n="$frames" 'BEGIN { r = int(0.99 * n + 0.999999); if (r < 1) r = 1 } NR == r { print; exit }' "$work/frame_ms.txt")
last_median=$(median "$work/last_frame_ms.txt")
fps=$(awk -v n="$frames" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }')
echo "$frames frames in $seconds s under the canopy of $scene$(logged " is in " && echo " to its verdict"); load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v n="$frames" -v s="$seconds" \
    'BEGIN { printf "processor time: %.2f cores, %.1f ms a frame\n", t / hz / s, 1000 * t / hz / n }'
echo "ff_canopy_frame_ms_p99=$p99"
echo "ff_canopy_last_3s_frame_ms_median=$last_median"
echo "ff_canopy_fps=$fps"
echo "lesson_canopy_frame_ms_median=${SDS_FF_CANOPY_FRAMES_LESSON:-}"
echo "ff_canopy_frame_ms_median=$ff_median"
awk -v f="$ff_median" -v l="${SDS_FF_CANOPY_FRAMES_LESSON:-0}" \
    'BEGIN { if (l > 0) printf "ff_canopy_frame_ratio=%.2f\n", f / l }'
