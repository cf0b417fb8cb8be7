#!/usr/bin/env bash
# Runs each script of bench/app once with the least it measures, in a run
# tree of its own, on the built program under the caller's display: each must
# end well and print its figures last, one name=value a line.
#   scripts.sh <source folder> <build folder> <work folder>
set -uo pipefail
source_dir="$1"
export SDS_BUILD_DIR="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
# The caller's display and build stand: the scripts neither build nor start one.
export SDS_BENCH_XVFB=1 SDS_BENCH_WORK_DIR="$work"

# The arguments and settings of each script's short run. A new script needs
# a line here.
declare -A smoke=(
    [canopy_frames.sh]="2"
    [ff_canopy_frames.sh]="SDS_FF_CANOPY_FRAMES_LESSON=40 2"
    [jumplog_open.sh]="SDS_JUMPLOG_OPEN_COUNTS=200 1"
    [launch_time.sh]="1"
    [level_load.sh]="SDS_LEVEL_LOAD_KINDS=shaders 1"
    [menu_cpu.sh]="1"
    [profile_start.sh]="SDS_PROFILE_START_JUMPS=200 1"
)

failures=0
for script in "$source_dir"/bench/app/*.sh; do
    name=$(basename "$script")
    [ "$name" != bench_tree.sh ] || continue
    if [ -z "${smoke[$name]+set}" ]; then
        echo "FAIL $name: no short run is given for it in $0" >&2
        failures=$((failures + 1))
        continue
    fi
    read -ra words <<<"${smoke[$name]}"
    settings=() arguments=()
    for word in "${words[@]}"; do
        if [[ $word == *=* ]]; then settings+=("$word"); else arguments+=("$word"); fi
    done
    output="$work/${name%.sh}.txt"
    started=$SECONDS
    if ! env "${settings[@]}" "$script" "${arguments[@]}" >"$output" 2>&1; then
        echo "FAIL $name: it failed; its output:" >&2
        tail -20 "$output" >&2
        failures=$((failures + 1))
        continue
    fi
    # The figures: the last lines, name=value, at least one (a difference, such
    # as launch_own_s, may fall below zero in one run on a busy machine).
    figures=$(tac "$output" | awk '/^[a-z][a-z0-9_]*=-?[0-9.]+$/ { print; next } { exit }' | tac)
    if [ -z "$figures" ]; then
        echo "FAIL $name: no name=value figures at the end of its output:" >&2
        tail -5 "$output" >&2
        failures=$((failures + 1))
        continue
    fi
    echo "ok $name ($((SECONDS - started)) s):" $figures
done
[ "$failures" -eq 0 ]
