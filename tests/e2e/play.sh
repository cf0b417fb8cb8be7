#!/usr/bin/env bash
# The keys of a jump in play, in the real program under a virtual screen
# driven by xdotool.
# - Ctrl+R, then the in-game menu's "Main menu" before the restart's fade has
#   covered the level. The run tree's fade takes 12 s, so that the key, Escape
#   and the click all fall inside it, on a busy machine too. The main menu must come over its
#   background (restart-main-menu.png), and the profile must hold the jump
#   left, once: the restart, run as the level unloaded, recorded it again and
#   left the main menu black.
# - In the next jump, paused, the orbiting camera (2) zoomed out to the
#   level's limits and back in, right Shift held: the view must come back
#   from the haze at the limits (orbit-at-limits.png, orbit-zoomed-in.png).
#   Each key is held until its view shows: a busy machine draws few frames,
#   and the speed-up grows by the frame.
#   Once out there it stood still for good, whatever the keys.
#   play.sh <run tree> <work folder> <artifact folder>
# Keeps its pictures, the log and the profile in the artifact folder.
# Needs a display of 1024 x 768 (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
run="$(cd "$run" && pwd)"

# How many pixels of a view's lower band differ from the view at the limits:
# haze there, another view nearly all over once back in the level, and haze
# over a third of the band and more on the way in.
changed_from_the_limits() { # <picture>
    local moved
    moved=$(compare -metric AE -fuzz 10% "$artifacts/orbit-at-limits.png[1024x300+0+400]" "$1[1024x300+0+400]" null: 2>&1)
    [[ "$moved" =~ ^[0-9]+$ ]] && echo "$moved"
}
haze_gone() { # <picture>
    local moved
    moved=$(changed_from_the_limits "$1")
    [ "${moved:-0}" -gt 240000 ]
}
let_go_once_haze_gone() { # <picture>
    haze_gone "$1" && xdotool keyup KP_8
}

keep_failed() {
    keep_log_and_profiles play.log
}

start_over_in_shipped_run_tree
sed -i 's/<Fading In="[^"]*"/<Fading In="12"/' "$work/conf/conf.xml"
cd "$work/bin"

./dravonkel --StartState GameMode 2>>stderr.txt &
pid=$!

await "Displaying wndHelp" 1 60 "first jump"
let_window_draw
pointer_to_corner || give_up "help: the program's pointer did not come to the corner"
click_at $help_close
await "Restored input mode: CanopyRide" 1 10 "closing the help"
menus=$(count_log "Displaying wndInGameMenu")
# The fade and the count-down take no key.
key_until ctrl+r "Restarting" 60 || give_up "Ctrl+R: no 'Restarting' in the log"
xdotool key Escape
await "Displaying wndInGameMenu" $((menus + 1)) 6 "Escape in the restart's fade"
let_window_draw
click_program_at $ingame_main_menu
await "Displaying wndMainMenu" 1 30 "Main menu in the restart's fade"
capture_still "$artifacts/restart-main-menu.png" 20 || fail "main menu: the screen did not settle"
expect_main_menu "$artifacts/restart-main-menu.png"
expect_line $log "Jump 1 is added to profile default" "the jump left"
grep -qF "Jump 2 is added" $log && fail "the jump left was recorded twice"
[ "$(cat ../profiles/default/default.* | grep -c "<Jump ")" -eq 1 ] || fail "not one jump in the profile"


# The next jump, paused after its count-down.
jumpers=$(count_log "New input mode: CanopyRide")
click_program_at $main_start
await "Displaying wndDropZone" 1 10 "Start a jump"
let_window_draw
click_jump || give_up "the second jump was not taken"
await "New input mode: CanopyRide" $((jumpers + 1)) 60 "the second jump"
# The fade and the count-down take no key.
key_until ctrl+p "Paused" 60 || give_up "Ctrl+P: no 'Paused' in the log"
xdotool key 2
await "Camera around." 1 5 "the orbiting camera"
# Held out until the view stands still, a second apart: the camera is at the
# limits, which refuse the next step out. Not capture_still: its captures a
# fifth of a second apart can fall within one frame of a busy machine.
xdotool keydown Shift_R keydown KP_2
sleep 4
deadline=$(deadline_in 90)
import -window root "$work/before-limits.png"
while :; do
    sleep 1
    import -window root "$artifacts/orbit-at-limits.png"
    captures_alike "$work/before-limits.png[1024x300+0+400]" "$artifacts/orbit-at-limits.png[1024x300+0+400]" && break
    [ $SECONDS -lt $deadline ] && ! program_gone || give_up "the orbiting camera never came to the level's limits"
    cp "$artifacts/orbit-at-limits.png" "$work/before-limits.png"
done
xdotool keyup KP_2
# A frame with no move key held sets the speed-up back to none.
sleep 1
# Held in until the haze is gone, let go at once. The zoom speeds up by the
# frame and the level goes by in a second: it often stops at the jumper,
# at times inside him, so it backs off a second's zoom before the picture.
xdotool keydown KP_8
capture_showing "$work/haze-gone.png" 90 "" 0 let_go_once_haze_gone
xdotool keyup KP_8
sleep 1
xdotool keydown KP_2
sleep 1
xdotool keyup KP_2 keyup Shift_R
sleep 0.5
import -window root "$artifacts/orbit-zoomed-in.png"
haze_gone "$artifacts/orbit-zoomed-in.png" ||
    fail "the orbiting camera did not come back from the level's limits ($(changed_from_the_limits "$artifacts/orbit-zoomed-in.png") of 307200 pixels of its view changed)"
expect_level_view "$artifacts/orbit-zoomed-in.png" "zoomed in"
xdotool key ctrl+p
await "Resumed" 1 5 "Ctrl+P again"

menus=$(count_log "Displaying wndInGameMenu")
xdotool key Escape
await "Displaying wndInGameMenu" $((menus + 1)) 10 "Escape in the second jump"
let_window_draw
click_program_at $ingame_main_menu
await "Displaying wndMainMenu" 2 10 "Main menu after the second jump"
let_window_draw
pointer_to_corner || give_up "main menu: the program's pointer did not come to the corner"
click_at $main_exit
wait_for_exit $pid 30
expect_code 0 $code "Exit"
keep_failed

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
