#!/usr/bin/env bash
# The flare's cue in the real program under a virtual screen: the default
# lesson (the first preset, under the canopy straight into 8 mph of wind),
# flown in feet and again in metres, the flare keyed as a trainee keys it:
# a reaction after the altimeter's read-out changes to the cue of conf.xml's
# "FlareCue" (which the program logs as it shows it, "Altimeter reads <value>").
# The program's own picture of the frame that takes the keys must show the
# read-out, and be taken before it steps on; the verdict must be a landing on
# the feet ("StandUp" or "Running"). Keeps flare-readout-feet.png and
# flare-readout-metres.png, and each run's log, in the artifact folder
# (build/test-artifacts/lesson). Every lesson preset and tutorial is flown
# keyed at the cue, and a step early and late, headless (test_flare_cue).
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

fly_lesson() { # <unit: feet|metres> <measurement system> <cue's attribute>
    local unit="$1" folder="$work/$1" cue shot
    make_shipped_run_tree "$run" "$folder"
    printf '<?xml version="1.0" ?>\n<Settings><Global MeasurementSystem="%s" /></Settings>\n' "$2" \
        >"$folder/conf/settings.xml"
    cd "$folder/bin" || return
    flare_units="$3"
    cue=$(flare_line)
    ./dravonkel --StartState GameMode 2>stderr.txt &
    pid=$!
    pointer_seen_for=""
    if wait_for_log "Displaying wndHelp" 60; then
        sleep 1
        click_program_at 815 634 # Close
        fly_jump || fail "$unit: the jump was not flown"
    else
        fail "$unit: no help before the first jump"
    fi
    wait_for_log "Jump 1 is added to profile" 20 || fail "$unit: the jump was not recorded"
    kill -TERM $pid 2>/dev/null
    wait_for_exit $pid 20
    cp $log "$artifacts/lesson-$unit.log"
    grep -qF "$cue" $log || { fail "$unit: the read-out never showed the cue ('$cue')"; return; }
    grep -qE " Body_[0-9]+ is in (StandUp|Running) Landing$" $log ||
        fail "$unit: the flare keyed at the cue did not land on the feet: $(grep -E " is in " $log | sed 's/^.* is in //')"
    # The keys' frame: its picture shows the read-out, and no later value had come.
    shot=$(grep -oE "ScreenShot is taken: .*" $log | head -1 | sed 's/ScreenShot is taken: //')
    if [ -s "$shot" ]; then
        cp "$shot" "$artifacts/flare-readout-$unit.png"
        expect_altimeter_readout "$artifacts/flare-readout-$unit.png" "$unit: the flare's key"
        [ "$(sed -n "/$cue\$/,/ScreenShot is taken/p" $log | grep -c "Altimeter reads")" -eq 1 ] ||
            fail "$unit: the read-out stepped on past the cue before the keys were taken"
    else
        fail "$unit: no picture of the frame that took the flare's keys"
    fi
}

fly_lesson feet "Imperial (lb, ft)" Feet
fly_lesson metres "Metric (kg, m)" Metres

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
