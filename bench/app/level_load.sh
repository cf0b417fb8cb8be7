#!/usr/bin/env bash
# Time from clicking Jump on the drop-zone screen to the first picture that
# shows the jump's scene, in the real program under a virtual screen drawn by
# Mesa's software renderer, the program and the screen pinned to four cores
# (0-3, or the list SDS_LEVEL_LOAD_CORES gives): the median of several runs
# (default 5) of each of three kinds, taken in turn:
#   warm    the files and Mesa's shader cache as earlier runs left them (a
#           first run, not counted, fills the cache);
#   cold    the run tree's data/ and conf/ and the shader cache dropped from
#           the page cache while the menu stands, before the click;
#   shaders an empty shader cache.
#   bench/app/level_load.sh [runs]
# Each run starts the program at the main menu with a profile of one jump (the
# first jump of a profile would open the help over the scene), clicks Start
# and then, with the pointer already over it, Jump (xdotool, the time of the
# click read just before it). A preloaded library (sds_swap_times) writes the
# time of each picture the program shows with the length its log had then,
# the hash of the loading bar's row, and the pictures from the first one after
# the log's "Drop zone is loaded" on. Those show the loading screen fading to
# black, then the scene revealed. The jump's scene is on screen in the first
# of them nearer, on a 32 x 24 scale, to the last one taken (1.5 s after the
# first bright one, the scene in full) than to black and to the loading
# screen (the first one taken): that picture is kept as
# build/bench-work/level_load/scene-<kind>-<run>.png,
# and the run fails when none is. While the level loads, the bar must move:
# the longest time it stood still, from the first loading picture to the
# first picture after the load, is given for each run, and where the time
# went: when the load ended (its first picture after), the first black
# picture (the fade ended and the scene drawn behind the black for the first
# time) and the first of the reveal.
# The runs share one Xvfb server and a run tree of their own in
# build/bench-work/level_load.
# With SDS_LEVEL_LOAD_PERF set, perf records the program's threads from just
# before the click of the last warm run to its scene's picture into
# build/bench-work/level_load/perf.data, timed by the monotonic clock as the
# pictures are.
# SDS_LEVEL_LOAD_KINDS takes fewer kinds than "warm cold shaders"; the
# figures of those left out are not printed.
# SDS_LEVEL_LOAD_PROGRAM and SDS_LEVEL_LOAD_CONF measure another build of the
# program with its conf/ folder (and the data/ beside it), such as one from
# before a change.
set -euo pipefail
if [ -z "${SDS_LEVEL_LOAD_PINNED:-}" ]; then
    SDS_LEVEL_LOAD_PINNED=1 exec taskset -c "${SDS_LEVEL_LOAD_CORES:-0-3}" "$0" "$@"
fi
runs="${1:-5}"
program="${SDS_LEVEL_LOAD_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" level_load "${SDS_LEVEL_LOAD_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
preload="$build/bench/app/libsds_swap_times.so"
[ -e "$preload" ] || { echo "no $preload: build the benchmarks" >&2; exit 1; }
log=../logs/dravonkel.log
swaps="$work/swaps.txt"
pictures="$work/pictures"

# Where the program's buttons are, and the middle row of the loading bar (its
# overlay's top 0.6, height 0.03) on the 1024 x 768 screen.
. "$top/tests/e2e/places.sh"
bar_row=472

# Drops the files from the page cache.
evict() { # <folder>...
    find -L "$@" -type f -print0 | python3 -c '
import os, sys
for path in sys.stdin.buffer.read().split(b"\0"):
    if path:
        fd = os.open(path, os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)'
}

# Prints the number of the first picture that shows the scene, as told above.
scene_picture() { # <pictures folder>
    local small="$1/small"
    mkdir -p "$small"
    mogrify -path "$small" -scale 32x24! -format ppm "$1"/*.ppm
    python3 - "$small" <<'EOF'
import os, sys
folder = sys.argv[1]
def pixels(number):
    with open(os.path.join(folder, "%d.ppm" % number), "rb") as f:
        data = f.read()
    # P6 <width> <height> 255, one blank each, then the bytes.
    return data[len(data) - 32 * 24 * 3:]
numbers = sorted(int(name[:-4]) for name in os.listdir(folder) if name.endswith(".ppm"))
def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))
loading, scene = pixels(numbers[0]), pixels(numbers[-1])
black = bytes(len(scene))
for number in numbers:
    picture = pixels(number)
    to_scene = distance(picture, scene)
    if to_scene < distance(picture, black) and to_scene < distance(picture, loading):
        print(number)
        break
EOF
}

# One run of the kind; prints "<ms to the scene> <longest still bar, ms>
# <loading pictures> <ms to the first loading picture> <ms to the first
# picture after the load> <ms to the first black one> <ms to the first one
# of the reveal>".
load_once() { # <kind> <run>
    local kind="$1" run="$2"
    rm -rf ../profiles ../conf/settings.xml "$swaps" $log "$pictures"
    mkdir -p "$pictures"
    write_profile 1
    local cache="$work/shader-cache"
    if [ "$kind" = shaders ]; then
        cache="$work/shader-cache-empty"
        rm -rf "$cache"
    fi
    mkdir -p "$cache"
    MESA_SHADER_CACHE_DIR="$cache" SDS_SWAP_TIMES="$swaps" SDS_SWAP_TIMES_LOG=$log SDS_SWAP_TIMES_ROW=$bar_row \
        SDS_SWAP_PICTURES="$pictures" SDS_SWAP_PICTURES_AFTER="Drop zone is loaded" LD_PRELOAD="$preload" \
        "$program" --StartState MainMenu --Silent >/dev/null 2>&1 &
    pid=$!
    await "Entering Menu mode" 60
    sleep 1
    pointer_to $main_start
    xdotool click 1
    await "Displaying wndDropZone" 10
    sleep 1
    pointer_to $dz_jump
    [ "$kind" != cold ] || evict "$work/data/" "$work/conf" "$cache"
    sleep 1
    local perf_pid=
    if [ -n "${SDS_LEVEL_LOAD_PERF:-}" ] && [ "$kind" = warm ] && [ "$run" = "$runs" ]; then
        perf record -k CLOCK_MONOTONIC -F 499 --call-graph dwarf,16384 -o "$work/perf.data" -p $pid >/dev/null 2>&1 &
        perf_pid=$!
        sleep 0.5
    fi
    local clicked=$EPOCHREALTIME
    xdotool click 1
    await "Drop zone is loaded" 60
    # The log's length just after its line: a picture at least as long came after it.
    local loaded=$(($(grep -bF "Drop zone is loaded" $log | head -1 | cut -d: -f1) + 1))
    # Pictures until 1.5 s after the first bright one (a mean over 40 of 255;
    # the loading screen is dark): the scene is revealed in full by then.
    local deadline=$((SECONDS + 60))
    until awk '$6 != "-" && $6 + 0 > 40 && !bright { bright = $2 } bright && $2 - bright > 1.5e9 { found = 1; exit }
               END { exit !found }' "$swaps"; do
        kill -0 $pid 2>/dev/null && [ $SECONDS -lt $deadline ] || give_up "the scene was not shown after the drop zone was loaded"
        sleep 0.1
    done
    [ -z "$perf_pid" ] || { kill -INT $perf_pid; wait $perf_pid || true; }
    local stopped=$EPOCHREALTIME
    stop_program $pid
    # The pictures of the program's end are not the scene's.
    awk -v s="$stopped" '$5 != "-" && $2 > s * 1e9 { print $5 }' "$swaps" | xargs -r rm -f
    local number
    number=$(scene_picture "$pictures")
    [ -n "$number" ] || give_up "no picture shows the jump's scene (see $pictures)"
    convert "$pictures/$number.ppm" "$work/scene-$kind-$run.png"
    awk -v c="$clicked" -v l="$loaded" -v picture="$pictures/$number.ppm" '
        BEGIN { c *= 1e9 }
        $2 < c { next }
        $3 < l {
            # A loading picture: the bar moved when its row changed.
            if (!frames++) { first = $2; moved = $2 }
            else if ($4 != row && $2 - moved > still) still = $2 - moved
            if ($4 != row) moved = $2
            row = $4
            next
        }
        !ended { ended = 1; loaded = $2; if (frames && $2 - moved > still) still = $2 - moved }
        # The fade to black and the reveal, told by how bright the pictures are.
        $6 != "-" && !black && $6 + 0 < 0.5 { black = $2 }
        $6 != "-" && black && !reveal && $6 + 0 >= 0.5 { reveal = $2 }
        $5 == picture {
            printf "%d %d %d %d %d %d %d\n", ($2 - c) / 1e6, still / 1e6, frames, (first - c) / 1e6,
                (loaded - c) / 1e6, (black - c) / 1e6, (reveal - c) / 1e6
            exit
        }' "$swaps"
}

median_of() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

kinds="${SDS_LEVEL_LOAD_KINDS:-warm cold shaders}"
[[ " $kinds " != *" warm "* ]] || load_once warm 0 >/dev/null
declare -A times stills
for run in $(seq "$runs"); do
    for kind in $kinds; do
        read -r ms still frames first loaded black reveal < <(load_once $kind "$run") || exit 1
        echo "run $run, $kind: ${ms} ms to the scene; $frames loading pictures, the first after ${first} ms; the bar stood still for ${still} ms at most; loaded at ${loaded} ms, black at ${black} ms, the reveal from ${reveal} ms"
        times[$kind]+=" $ms"
        stills[$kind]+=" $still"
    done
done
# shellcheck disable=SC2086
still=$(printf '%s\n' ${stills[@]} | sort -n | tail -1)
summary="Jump clicked to the jump's scene on screen, median over $runs runs:"
declare -A medians
for kind in $kinds; do
    # shellcheck disable=SC2086
    medians[$kind]=$(median_of ${times[$kind]})
    summary+=" ${medians[$kind]} ms $kind;"
done
echo "$summary the bar stood still for ${still} ms at most; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v m="$still" 'BEGIN { printf "level_load_bar_still_s=%.3f\n", m / 1000 }'
for kind in shaders cold warm; do
    [ -n "${medians[$kind]:-}" ] || continue
    name=level_load_${kind}_s
    [ $kind != warm ] || name=level_load_s
    awk -v m="${medians[$kind]}" -v n="$name" 'BEGIN { printf "%s=%.3f\n", n, m / 1000 }'
done
