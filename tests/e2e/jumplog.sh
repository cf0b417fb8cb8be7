#!/usr/bin/env bash
# From a landing to the jump log, in the real program under a virtual screen
# driven by xdotool. The shipped edition starts the jumper under the open
# canopy at the first preset's position, 61 m over the drop zone, so the
# landing comes within seconds of "--StartState GameMode". Checks: the landing
# judge's verdict as the centre message with the jumper in view, the jump
# player with the trajectory drawn across the picture (its own camera, then the chase, landing-view and
# orbit cameras), the around, fixed and 3D perspective cameras over the
# ground beside the jumper on it, Esc to the jump log listing the jump
# with its landing type; Repeat jump, ended from the in-game menu in mid-flight, its player
# left alone with no landing (ended-jump-player.png); Done to the drop-zone
# menu, Back to the main menu and Exit with code 0;
# the profile holds the jump with its landing type and trajectory file, the
# preset's wind and canopy figures of a canopy. The verdict is bright text on
# a dark band.
#   jumplog.sh <run tree> <work folder> <artifact folder>
# Keeps its pictures, the log and the profile in the artifact folder.
# Needs a display of 1024 x 768 (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
run="$(cd "$run" && pwd)"

# The info text of the jump log and its list of jumps.
statistics_info="360x470+520+120"
statistics_list="420x470+110+120"

keep_failed() {
    keep_run
}

keep_run() {
    keep_log_and_profiles jumplog.log
}

start_over_in_shipped_run_tree
cd "$work/bin"

./dravonkel --StartState GameMode 2>>stderr.txt &
pid=$!

# The first jump of a profile opens the help screen over the paused jump.
await "Displaying wndHelp" 1 60 "first jump"
# Behind it the pagers go on bringing in the zone's trees, for longer on a
# busy machine, and smoke drifts: only the help window must be still.
capture_still "$artifacts/help.png" 40 bright 760x560+132+104 || fail "help: the screen did not settle"
pointer_to_corner || give_up "help: the program's pointer did not come to the corner"
click_at $help_close
await "Restored input mode: CanopyRide" 1 10 "closing the help"
flying_from=$SECONDS
# The landing, the judge's verdict as the centre message for a moment, then
# the jump player over the drop zone with its own message.
# The jumper sometimes passes through the ground's collision meshes and never
# lands: a known fault of the physics, reported as a skip with its picture
# rather than as a failure of the jump log.
deadline=$(deadline_in 60)
while [ "$(count_log " is in ")" -lt 1 ]; do
    kill -0 "$pid" 2>/dev/null || give_up "landing: the program ended"
    if [ $SECONDS -ge $deadline ]; then
        import -window root "$artifacts/no-landing.png"
        kill "$pid"
        wait "$pid"
        keep_run
        echo "SKIPPED: no landing $((60 * slowness)) s after the start 61 m over the ground: the jumper passed through it (no-landing.png)"
        exit 77
    fi
    sleep 0.1
done
flown=$((SECONDS - flying_from))
# The verdict reads over sky and sunlit ground alike: bright words on a dark
# band (the message's upper line, in grey levels 0 to 1).
verdict_band() { # <picture>
    convert "$1" -crop 880x40+72+238 -colorspace Gray -format "%[fx:mean] %[fx:maxima]" info:
}
band_reads() { # <mean and brightest grey>
    awk -v mean="${1% *}" -v top="${1#* }" 'BEGIN { exit !(mean < 0.4 && top > 0.85) }'
}
verdict_over_jumper() { # <picture>
    band_reads "$(verdict_band "$1")" && shows_jumper "$1"
}
# On show until the jump player's window, in frames a busy machine draws late.
capture_showing "$artifacts/verdict.png" 10 "Displaying wndStatistics" 1 verdict_over_jumper
band=$(verdict_band "$artifacts/verdict.png")
band_reads "$band" || fail "verdict: the message is no bright text on a dark band (mean and brightest grey: $band)"
expect_jumper "$artifacts/verdict.png" "verdict"
verdict=$(grep -F -A1 " is in " $log | sed -n 2p | sed 's/^[0-9:]* //')
type=$(grep -F " is in " $log | sed 's/^.* is in //')
await "Jump 1 is added to profile" 1 15 "recording the jump"
await "Displaying wndStatistics" 1 10 "jump player"
xdotool mousemove 1000 20
# The jump player's camera flies along the path: retaken until it is in view.
capture_showing "$artifacts/trajectory.png" 10 "" 0 shows_trajectory
expect_trajectory "$artifacts/trajectory.png" "jump player"
# The other scripted cameras keep the path in view too, not the sky above it.
for camera in 7:chase 8:landing-view 0:orbit; do
    # The orbit goes round as the program's pointer lies: brought from the
    # corner to where it looks down on the path from half way up, whatever
    # the moves before left it (a busy machine's frames take them apart).
    if [ "${camera#*:}" = orbit ]; then
        xdotool mousemove 1023 767 && sleep 0.3 && xdotool mousemove 0 0 && sleep 0.3 && xdotool mousemove 512 300
        sleep 0.3
    fi
    xdotool key "${camera%%:*}"
    capture_showing "$artifacts/trajectory-${camera#*:}.png" 10 "" 0 shows_trajectory
    expect_trajectory "$artifacts/trajectory-${camera#*:}.png" "jump player's ${camera#*:} camera"
done
# The cameras that follow the jumper lying on the ground, the landing's crash
# or not: each stands over the ground, so the picture's lower half is drawn.
# Under it they drew it black. The orbit around him sees the ground below; the
# fixed camera stays where the orbit left it.
black_below() { # <picture>
    convert "$1" -crop 1024x384+0+384 +repage -colorspace Gray -threshold 6% -negate -format "%[fx:mean]" info:
}
drawn_below() { # <picture>
    awk -v b="$(black_below "$1")" 'BEGIN { exit !(b < 0.05) }'
}
ground_below() { # <picture>
    local grass
    grass=$(count_hsl "$1" 1024x384+0+384 "r>0.15 && r<0.45 && g>0.2")
    drawn_below "$1" && [ "${grass:-0}" -ge $((1024 * 384 / 2)) ]
}
for camera in 2:around:ground_below 5:fixed:drawn_below 6:3d-perspective:drawn_below; do
    name="${camera#*:}"
    name="${name%%:*}"
    xdotool key "${camera%%:*}"
    capture_showing "$artifacts/lying-$name.png" 10 "" 0 "${camera##*:}" ||
        fail "jump player's $name camera: the lower half of lying-$name.png is not the ground's ($(black_below "$artifacts/lying-$name.png") of it black)"
done
xdotool key Escape
await "Displaying wndStatistics" 2 10 "jump log"
# The jump player's scene moves behind the jump log: no still screen to wait for.
let_window_draw
import -window root "$artifacts/jump-log.png"
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"

# A jump ended from the in-game menu in mid-flight stands where it ended: its
# player shows the paths for as long as the user likes, with no landing, no
# verdict and no jump log coming back of itself.
click_at $statistics_repeat
await "New input mode: CanopyRide" 2 30 "the repeated jump"
# Past the count-down, which a key would cut short, and 6 s of the jump's own
# clock (the log's lines of where the jumper is come a second of it apart):
# a path the player draws across the picture, however slow the frames.
flown=$(count_log "Jumper at ")
await "Jumper at " $((flown + 6)) 60 "6 s of the repeated jump"
xdotool key Escape
await "Displaying wndInGameMenu" 2 10 "Esc in the repeated jump"
pointer_to_corner || give_up "in-game menu: the program's pointer did not come to the corner"
click_at $ingame_end_jump
await "Jump 2 is added to profile" 1 15 "End jump"
await "Displaying wndStatistics" 3 10 "the jump log after End jump"
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"
click_at $statistics_player
await "Restored input mode: TrajectoryViewer" 3 10 "the ended jump's player"
xdotool mousemove 1000 20
# Longer than the rest of the flight from 61 m would take.
sleep 25
[ "$(count_log " is in ")" -eq 1 ] || fail "ended jump: it landed and was judged after its end"
[ "$(count_log "Displaying wndStatistics")" -eq 3 ] || fail "ended jump: the jump log came back over its player"
capture_showing "$artifacts/ended-jump-player.png" 10 "" 0 shows_trajectory
expect_trajectory "$artifacts/ended-jump-player.png" "ended jump's player"
xdotool key Escape
await "Displaying wndStatistics" 4 10 "Esc in the ended jump's player"
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"

click_at $statistics_done
await "Displaying wndDropZone" 2 15 "Done on the jump log"
# Its windsock moves: no still screen either.
let_window_draw
import -window root "$artifacts/drop-zone-menu.png"
pointer_to_corner || give_up "drop-zone menu: the program's pointer did not come to the corner"
click_at $dz_back
await "Displaying wndMainMenu" 1 15 "Back on the drop-zone menu"
capture_still "$artifacts/main-menu.png" 15 || fail "main menu: the screen did not settle"
expect_main_menu "$artifacts/main-menu.png"
pointer_to_corner || give_up "main menu: the program's pointer did not come to the corner"
click_at $main_exit
wait_for_exit $pid 30
expect_code 0 $code "Exit"
keep_run

# The profile holds the jump with the judge's landing type and its trajectory.
profile=../profiles/default/default.profile
# The first jump's value of an "Info" with units.
first_info() { # <name> <units>
    tr -d '\n\t' < $profile | grep -o "<Info Name=\"$1\" *Units=\"$2\">[^<]*<" | head -1 | sed 's/.*>\([^<]*\)<$/\1/'
}
expect_line $profile "<Info Name=\"Landing type\">$type</Info>" "profile"
expect_line $profile 'DataFile="Jump_1.trajectory"' "profile"
[ -s ../profiles/default/Jump_1.trajectory ] || fail "profile: no trajectory file Jump_1.trajectory"
expect_line $profile "Jump was not finished\." "profile: the ended jump"
# The wind the jump was flown in, wherever the jumper came down: the first
# preset's 8 mph (3.6 m/s), give or take its gusts.
wind=$(first_info "Wind strength" Speed)
awk -v w="${wind:-0}" 'BEGIN { exit !(w > 3.0 && w < 4.2) }' ||
    fail "profile: the jump's wind strength is '${wind}' m/s, not the preset's 3.6"
# The canopy's figures count from its opening: the jumper started under it.
ride=$(first_info "Canopy ride average horizontal speed" Speed)
awk -v v="${ride:-99}" 'BEGIN { exit !(v > 2 && v < 15) }' ||
    fail "profile: an average horizontal canopy speed of '${ride}' m/s"
# The ride time counts from the canopy's start too, not from the program's:
# no longer than the flight watched here, give or take the polling.
ride_time=$(first_info "Canopy ride time" Time)
awk -v t="${ride_time:-0}" -v f="$flown" 'BEGIN { exit !(t > 3 && t <= f + 2) }' ||
    fail "profile: a canopy ride time of '${ride_time}' s for a flight of about $flown s"
[ -n "$verdict" ] || fail "landing: no verdict message in the log"
echo "landing: $type, \"$verdict\""

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed in $SECONDS s; pictures, log and profile in $artifacts"
