#!/usr/bin/env bash
# Frame times of the real program under the canopy, under a virtual screen
# drawn by Mesa's software renderer, the program and the screen pinned to
# four cores (0-3):
#   bench/app/canopy_frames.sh [seconds]
# The program starts straight into the default lesson's jump (the first
# preset over the default drop zone, under the open canopy) with its altitude
# raised to $SDS_CANOPY_FRAMES_ALTITUDE metres, by default the highest the
# edition's drop-zone screen offers (100 m in the shipped one), so that the
# flight lasts beyond the span measured; an altitude the edition does not
# offer would stop the jump with a warning, and is refused. The first jump's
# help is closed with a click. From the moment the log says the canopy
# flight is on, the frames of the given span (default 15 s) are counted: a
# preloaded library (sds_swap_times) writes the time of each swap of the
# window's buffers. Then strace counts the heap's system calls (brk, mmap,
# munmap) of all the program's threads over 10 s more, frames not timed
# (100 m of canopy flight last about 30 s). A landing within the two fails the
# run. Prints the median and the 99th percentile of the frame times, the
# frames a second over the span, and the heap's calls a frame.
# On a machine of more than four cores a probe (bench_stall_probe) on core 4
# watches the machine's own pauses over the span, which lengthen frames as
# much as anything the program does: it prints how many there were, and the
# frames outside them are counted again on their own.
# With SDS_CANOPY_FRAMES_PERF set, perf records the program's threads (the
# renderer's included) over the span into build/bench-work/canopy_frames/perf.data.
# SDS_CANOPY_FRAMES_PROGRAM and SDS_CANOPY_FRAMES_CONF measure another build
# of the program with its conf/ folder (and the data/ beside it), such as one
# from before a change.
set -euo pipefail
if [ -z "${SDS_CANOPY_FRAMES_PINNED:-}" ]; then
    SDS_CANOPY_FRAMES_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
span="${1:-15}"
strace_span=10
program="${SDS_CANOPY_FRAMES_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" canopy_frames "${SDS_CANOPY_FRAMES_CONF:-}" -- "$@"
# The altitudes the edition's drop-zone screen offers.
edition=$(sed -n 's/.*<Application[^>]* Edition="\([^"]*\)".*/\1/p' ../conf/conf.xml | head -1)
read -r lowest highest < <(sed -n "s/.*<MinMax Edition=\"$edition\" Name=\"wndDropZone\/spAltitude\" Min=\"\([^\"]*\)\" Max=\"\([^\"]*\)\".*/\1 \2/p" ../conf/conf.xml)
[ -n "$highest" ] || { echo "no altitude range for the edition '$edition' in conf/conf.xml" >&2; exit 1; }
altitude="${SDS_CANOPY_FRAMES_ALTITUDE:-$highest}"
if awk -v a="$altitude" -v l="$lowest" -v h="$highest" 'BEGIN { exit !(a < l || a > h) }'; then
    echo "the edition $edition offers altitudes of $lowest to $highest m, not $altitude m: the jump would stop at its warning" >&2
    exit 1
fi
program="${program:-$build/run/bin/dravonkel}"
preload="$build/bench/app/libsds_swap_times.so"
[ -e "$preload" ] || { echo "no $preload: build the benchmarks" >&2; exit 1; }
probe="$build/bench/app/bench_stall_probe"
log=../logs/dravonkel.log
swaps="$work/swaps.txt"

# The first preset's altitude, the one the default lesson starts at.
sed -i "0,/<Info Name=\"Altitude\" Units=\"Distance\">[^<]*</s//<Info Name=\"Altitude\" Units=\"Distance\">$altitude</" \
    ../conf/presets.xml

rm -f "$swaps"
SDS_SWAP_TIMES="$swaps" LD_PRELOAD="$preload" "$program" --StartState GameMode --Silent 2>/dev/null &
pid=$!
trap end_program EXIT

# The first jump of a profile opens the help over the paused jump; its Close
# button, clicked where the program's own pointer lands (it follows the X
# pointer's relative motion), until the jump goes on.
await "Displaying wndHelp" 120
sleep 1
for _ in $(seq 10); do
    xdotool mousemove 1023 767 && sleep 0.3 && xdotool mousemove 0 0 && sleep 0.3
    xdotool mousemove 815 634 && sleep 0.3 && xdotool click 1
    for _ in $(seq 20); do
        logged "Restored input mode: CanopyRide" && break 2
        sleep 0.1
    done
done
await "Restored input mode: CanopyRide" 1
xdotool mousemove 1023 767
first=$(($(wc -l <"$swaps") + 1))
ticks_before=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
probe_pid=
if [ "$(nproc --all)" -gt 4 ] && [ -x "$probe" ]; then
    taskset -c 4 "$probe" "$span" "$work/pauses-list.txt" >"$work/pauses.txt" &
    probe_pid=$!
fi
if [ -n "${SDS_CANOPY_FRAMES_PERF:-}" ]; then
    perf record -g -o "$work/perf.data" -p $pid -- sleep "$span" >/dev/null 2>&1
else
    sleep "$span"
fi
ticks=$(($(awk '{ print $14 + $15 }' /proc/$pid/stat) - ticks_before))
# A steady frame should make no heap system call: the frames under strace
# are slower, so they are counted but not timed.
traced_first=$(wc -l <"$swaps")
timeout -s INT "$strace_span" strace -f -c -e trace=brk,mmap,munmap -o "$work/strace.txt" -p $pid 2>/dev/null || true
traced_frames=$(($(wc -l <"$swaps") - traced_first))
sleep 1
! logged "Collision with HSpeed=" || give_up "the jumper landed within the span: raise SDS_CANOPY_FRAMES_ALTITUDE"
kill -0 $pid 2>/dev/null || give_up "the program ended"
cp "$swaps" "$work/swaps-kept.txt"
end_program
trap - EXIT

# Frame times over the span from the first frame after the canopy flight
# began: the gaps between successive swaps. The frames after the span are
# read and passed over: an awk ending early would break tail's pipe, and the
# script with it.
tail -n +"$first" "$work/swaps-kept.txt" |
    awk -v span="$span" 'NR == 1 { start = $1; last = $1; next }
        $1 - start > span * 1e9 { next }
        { printf "%.3f\n", ($1 - last) / 1e6; total += $1 - last; last = $1 }
        END { printf "total %.6f\n", total / 1e9 > "/dev/stderr" }' 2>"$work/total.txt" |
    sort -n >"$work/frame_ms.txt"
frames=$(wc -l <"$work/frame_ms.txt")
[ "$frames" -gt 1 ] || give_up "no frames counted"
seconds=$(awk '{ print $2 }' "$work/total.txt")
median=$(awk -v n="$frames" 'NR == int((n + 1) / 2) { print; exit }' "$work/frame_ms.txt")
p99=$(awk -v n="$frames" 'BEGIN { r = int(0.99 * n + 0.999999); if (r < 1) r = 1 } NR == r { print; exit }' "$work/frame_ms.txt")
fps=$(awk -v n="$frames" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }')
echo "$frames frames in ${seconds} s under the canopy; load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$probe_pid" ] && wait "$probe_pid"; then
    cat "$work/pauses.txt"
    # The frames of the span again, leaving out each one that a pause overlapped.
    tail -n +"$first" "$work/swaps-kept.txt" |
        awk -v span="$span" 'FNR == NR { from[NR] = $1; to[NR] = $2; n = NR; next }
            FNR == 1 { start = $1; last = $1; next }
            $1 - start > span * 1e9 { next }
            { paused = 0
              for (i = 1; i <= n; ++i) if (from[i] < $1 && last < to[i]) { paused = 1; break }
              if (!paused) printf "%.3f\n", ($1 - last) / 1e6
              last = $1 }' "$work/pauses-list.txt" - |
        sort -n >"$work/frame_ms_outside_pauses.txt"
    awk '{ v[NR] = $1 } END { if (NR) { r = int(0.99 * NR + 0.999999); printf "outside the pauses (%d frames): median %s ms, 99th percentile %s ms\n", NR, v[int((NR + 1) / 2)], v[r] } }' \
        "$work/frame_ms_outside_pauses.txt"
fi
# Processor time of all the program's threads (the renderer's included) a
# frame: less moved by other work on the machine than the frame times.
awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v n="$frames" -v s="$seconds" \
    'BEGIN { printf "processor time: %.2f cores, %.1f ms a frame\n", t / hz / s, 1000 * t / hz / n }'
# The calls of one system call from strace's table (its fourth column).
heap_calls() { # <system call>
    awk -v call="$1" '$NF == call { n = $4 } END { print n + 0 }' "$work/strace.txt"
}
brk_calls=$(heap_calls brk)
map_calls=$(($(heap_calls mmap) + $(heap_calls munmap)))
echo "under strace for $strace_span s: $traced_frames frames, $brk_calls brk, $map_calls mmap and munmap calls"
[ "$traced_frames" -gt 0 ] || give_up "no frame under strace"
echo "canopy_frame_ms_median=$median"
echo "canopy_frame_ms_p99=$p99"
echo "canopy_fps=$fps"
awk -v c="$brk_calls" -v n="$traced_frames" 'BEGIN { printf "canopy_brk_per_frame=%.2f\n", c / n }'
awk -v c="$map_calls" -v n="$traced_frames" 'BEGIN { printf "canopy_mmap_munmap_per_frame=%.2f\n", c / n }'
