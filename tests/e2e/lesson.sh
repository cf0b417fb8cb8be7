#!/usr/bin/env bash
# The flare's cue in the real program under a virtual screen: the default
# lesson (the first preset, under the canopy straight into 8 mph of wind),
# flown in feet and again in metres, the flare keyed as a trainee keys it:
# a reaction after the altimeter's read-out changes to the cue of conf.xml's
# "FlareCue" (which the program logs as it shows it, "Altimeter reads <value>"),
# and in feet a step of the read-out early and a step late.
# The program's own picture of the frame that takes the keys must show the
# read-out, and be taken before it steps on; the verdict at the cue must be a
# landing on the feet ("StandUp" or "Running"), a step early or late a worse
# one (collision.conf's order). Keeps flare-readout-<unit>[-early|-late].png,
# and each run's log, in the artifact folder (build/test-artifacts/lesson).
# Every lesson preset and tutorial is flown keyed at the cue, and a step early
# and late, headless (test_flare_cue).
#   lesson.sh <run tree> <work folder> <artifact folder>
# Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
. "$top/tests/e2e/fly.sh"

# No pictures of the flight's steps: the program's own picture at the key is the one kept.
jump_step() { :; }

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
rm -rf "$work" "$artifacts"
mkdir -p "$artifacts"

# The judge's verdicts best first, as collision.conf lists them; the rank of one.
verdict_rank() { # <verdict>
    grep -oE '<(Landing|Crash) Type="[^"]*"' ../conf/collision.conf 2>/dev/null |
        sed 's/<Landing Type="\(.*\)"/\1 Landing/; s/<Crash Type="\(.*\)"/\1 Crash/' |
        awk -v v="$1" '$0 == v { print NR; found = 1 } END { if (!found) print 99 }'
}

cue_verdict=""
fly_lesson() { # <unit: feet|metres> <measurement system> <cue's attribute> [<step: -1 early, 1 late>]
    local unit="$1" step="${4:-0}" name="$1" folder cue shot verdict
    [ "$step" -eq -1 ] && name="$unit-early"
    [ "$step" -eq 1 ] && name="$unit-late"
    folder="$work/$name"
    make_shipped_run_tree "$run" "$folder"
    printf '<?xml version="1.0" ?>\n<Settings><Global MeasurementSystem="%s" /></Settings>\n' "$2" \
        >"$folder/conf/settings.xml"
    cd "$folder/bin" || return
    flare_units="$3"
    flare_step="$step"
    cue=$(flare_line)
    ./dravonkel --StartState GameMode 2>stderr.txt &
    pid=$!
    pointer_seen_for=""
    if wait_for_log "Displaying wndHelp" 60; then
        sleep 1
        click_program_at 815 634 # Close
        fly_jump || fail "$name: the jump was not flown"
    else
        fail "$name: no help before the first jump"
    fi
    wait_for_log "Jump 1 is added to profile" 20 || fail "$name: the jump was not recorded"
    kill -TERM $pid 2>/dev/null
    wait_for_exit $pid 20
    cp $log "$artifacts/lesson-$name.log"
    grep -qF "$cue" $log || { fail "$name: the read-out never showed '$cue'"; return; }
    verdict=$(grep -E " Body_[0-9]+ is in " $log | head -1 | sed 's/^.* is in //')
    if [ "$step" -eq 0 ]; then
        cue_verdict="$verdict"
        case "$verdict" in
        "StandUp Landing" | "Running Landing") ;;
        *) fail "$name: the flare keyed at the cue did not land on the feet: $verdict" ;;
        esac
    elif [ "$(verdict_rank "$verdict")" -le "$(verdict_rank "$cue_verdict")" ]; then
        fail "$name: keyed at '$cue', a step off the cue, '$verdict' is no worse than the cue's '$cue_verdict'"
    fi
    # The keys' frame: its picture shows the read-out, and no later value had come.
    shot=$(grep -oE "ScreenShot is taken: .*" $log | head -1 | sed 's/ScreenShot is taken: //')
    if [ -s "$shot" ]; then
        cp "$shot" "$artifacts/flare-readout-$name.png"
        expect_altimeter_readout "$artifacts/flare-readout-$name.png" "$name: the flare's key"
        [ "$(sed -n "/$cue\$/,/ScreenShot is taken/p" $log | grep -c "Altimeter reads")" -eq 1 ] ||
            fail "$name: the read-out stepped on past '$cue' before the keys were taken"
    else
        fail "$name: no picture of the frame that took the flare's keys"
    fi
}

fly_lesson metres "Metric (kg, m)" Metres
fly_lesson feet "Imperial (lb, ft)" Feet
fly_lesson feet "Imperial (lb, ft)" Feet -1
fly_lesson feet "Imperial (lb, ft)" Feet 1

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
