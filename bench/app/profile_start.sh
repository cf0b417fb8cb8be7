#!/usr/bin/env bash
# What a long profile adds to a start: the time from launching the program to
# its end, through the first frames of its main menu, with a profile of
# 16,000 jumps and with one of none, under a virtual screen, the program and
# the screen pinned to four cores (0-3): the median of several runs each
# (default 5), the two taking turns.
#   bench/app/profile_start.sh [runs]
# Each run starts the program at the main menu, playing back an empty
# recording: it ends two frames after its first, writing its settings and
# profile as it does at every exit. The profile "trainee" is written by the
# script as the jump log's benchmark writes it, with a trajectory file (empty)
# for each jump; it is the only profile of the run tree. Also prints how often
# the program read the profile (its log names each XML file it reads) and
# whether it wrote the profile file again. The runs share one Xvfb server and
# a run tree of their own in build/bench-work/profile_start.
# SDS_PROFILE_START_JUMPS gives another length than 16,000 jumps.
# SDS_PROFILE_START_PROGRAM and SDS_PROFILE_START_CONF measure another build
# of the program with its conf/ folder (and the data/ beside it), such as one
# from before a change.
set -euo pipefail
if [ -z "${SDS_PROFILE_START_PINNED:-}" ]; then
    SDS_PROFILE_START_PINNED=1 exec taskset -c 0-3 "$0" "$@"
fi
runs="${1:-5}"
program="${SDS_PROFILE_START_PROGRAM:-}"
source "$(dirname "${BASH_SOURCE[0]}")/bench_tree.sh" profile_start "${SDS_PROFILE_START_CONF:-}" -- "$@"
program="${program:-$build/run/bin/dravonkel}"
echo '<RecordedEvents><Analog/><Discrete/></RecordedEvents>' >"$work/empty.xml"
log=../logs/dravonkel.log
long="${SDS_PROFILE_START_JUMPS:-16000}"

# The two run trees' profiles folders, each moved into place for its runs.
for count in 0 $long; do
    rm -rf ../profiles
    write_profile $count
    seq $count | sed 's/.*/..\/profiles\/trainee\/Jump_&.trajectory/' | xargs -r touch
    mv ../profiles "$work/profiles-$count"
done

median_of() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A times
for run in $(seq "$runs"); do
    for count in 0 $long; do
        mv "$work/profiles-$count" ../profiles
        rm -f $log ../conf/settings.xml
        before=$(stat -c "%i %.9Y %s" ../profiles/trainee/trainee.profile)
        start=$EPOCHREALTIME
        "$program" --StartState MainMenu --PlayEvents ../empty.xml --DisableInputs --Silent >/dev/null 2>&1 ||
            { echo "run $run: the program failed (see $work/logs/dravonkel.log)" >&2; exit 1; }
        ms=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
        grep -qF "CSelfTester: All events are played" $log ||
            { echo "run $run: no menu frame (see $work/logs/dravonkel.log)" >&2; exit 1; }
        reads=$(grep -c "trainee.profile: " $log || true)
        written=no
        [ "$(stat -c "%i %.9Y %s" ../profiles/trainee/trainee.profile)" = "$before" ] || written=yes
        echo "run $run, $count jumps: ${ms} ms; the profile read $reads times, its file written again: $written"
        times[$count]+=" $ms"
        mv ../profiles "$work/profiles-$count"
    done
done
# shellcheck disable=SC2086
short_median=$(median_of ${times[0]})
# shellcheck disable=SC2086
long_median=$(median_of ${times[$long]})
echo "start to end with $long jumps: median ${long_median} ms, with none ${short_median} ms, over $runs runs each; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v m="$long_median" -v n="$long" 'BEGIN { printf "profile_start_s_%d=%.3f\n", n, m / 1000 }'
awk -v m="$short_median" 'BEGIN { printf "profile_start_s_0=%.3f\n", m / 1000 }'
