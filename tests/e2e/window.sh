#!/usr/bin/env bash
# The program's window resized and hidden by the window system, in the real
# program under a virtual screen: the menus are laid out again for the new
# size and their buttons take clicks there; a saved video choice of sRGB
# conversion leaves the menus' colours alone; the jump's scene keeps its
# proportions in a wide window, and a window hidden for a while under the
# canopy shows the jump again when it comes back.
#   window.sh <run tree> <work folder> <artifact folder>
# Keeps its pictures (window-*.png) and, on failure, the log in the artifact
# folder.
# Needs a display of 1024 x 768 (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
run="$(cd "$run" && pwd)"

failed_log=window-failed.log
failed_artifacts="window-*"

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
rm -rf "$work" "$artifacts"/window-*
mkdir -p "$artifacts"
make_shipped_run_tree "$run" "$work"
cd "$work/bin"

start_program() { # <what>
    rm -f $log
    ./dravonkel --StartState MainMenu 2>>stderr.txt &
    pid=$!
    wait_for_log "Entering Menu mode" 40 || give_up "$1: no main menu"
    window=$(xdotool search --sync --pid $pid --name Dravonkel | head -1)
    [ -n "$window" ] || give_up "$1: no window of the program"
}

# Gives the window a new size and waits for a picture of it; only the
# window's part of the screen is kept.
resize_and_capture() { # <width> <height> <picture> <seconds>
    xdotool windowsize $window "$1" "$2"
    let_window_draw
    capture_still "$3" "$4" dark "${1}x${2}+0+0" || fail "$(basename "$3"): the window did not settle"
    convert "$3" -crop "${1}x${2}+0+0" +repage "$3"
}

# The canopy's width (its dark red and olive cells, lit as under the canopy)
# over the picture's height. The scene keeps its proportions when both
# change with the window's height: drawn at the first window's proportions
# in a window half as high, the canopy kept its width.
canopy_width() { # <picture>
    convert "$1" -fuzz 8% -fill magenta -opaque "rgb(60,10,9)" -opaque "rgb(67,55,13)" -fill black +opaque magenta \
        -morphology Open Square:3 -trim -format "%w %H" info: 2>/dev/null | awk '{ print $1 / $2 }'
}

# The window's part of a picture of the screen.
window_part() { # <picture> <width x height>
    convert "$1" -crop "$2+0+0" +repage "$1.part.png"
    echo "$1.part.png"
}

# The canopy in the wide window as wide for the window's height as it was in
# the first window (give or take the flight's own changes from picture to
# picture); a picture taken before the new size was drawn is retaken.
shows_canopy_in_proportion() { # <picture>
    awk -v t="$tall" -v w="$(canopy_width "$(window_part "$1" 1024x384)")" \
        'BEGIN { exit !(t > 0.2 && w > 0.2 && w / t < 1.4 && t / w < 1.4) }'
}

# The flight drawn again in the window shown again: bright, with its canopy.
shows_canopy_again() { # <picture>
    is_bright "$1" && awk -v w="$(canopy_width "$1")" 'BEGIN { exit !(w > 0.2) }'
}

# --- The main menu at 640 x 480: laid out in the middle, Exit ends it ------
start_program "small window"
resize_and_capture 640 480 "$artifacts/window-main-menu-640x480.png" 15
# The main menu's panel beside its buttons, where it stands in a 1024 x 768
# window (expect_main_menu) moved with the window's middle.
expect_colour "$artifacts/window-main-menu-640x480.png" 183 336 20 27 56 "640 x 480: menu panel, left"
expect_colour "$artifacts/window-main-menu-640x480.png" 458 336 20 27 56 "640 x 480: menu panel, right"
expect_colour "$artifacts/window-main-menu-640x480.png" 8 8 19 58 107 "640 x 480: sky"
# The program's pointer follows the X pointer's moves inside its window
# (program_pointer_to sweeps a 1024 x 768 one): a sweep to the small
# window's far corner and back puts it at (0, 0).
xdotool mousemove 639 479
sleep 0.3
xdotool mousemove 0 0
sleep 0.3
xdotool mousemove 319 381
sleep 0.3
xdotool click 1
wait_for_exit $pid 30
expect_code 0 $code "640 x 480: Exit where the smaller window shows it"
grep -qF "asks the program to end" $log && fail "640 x 480: Exit took no click; the program was ended by a signal"

# --- A saved sRGB conversion: the main menu in its own colours ------------
printf 'Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nFull Screen=No\nVideo Mode=1024 x 768\nsRGB Gamma Conversion=Yes\n' \
    >../conf/graphics.cfg
start_program "sRGB"
capture_still "$artifacts/window-main-menu-srgb.png" 15 || fail "sRGB: the main menu did not settle"
expect_main_menu "$artifacts/window-main-menu-srgb.png"
kill $pid
wait $pid
rm ../conf/graphics.cfg

# --- A jump in a wide window, hidden a while and shown again ---------------
start_program "jump"
click_program_until $main_start "Displaying wndDropZone" 4 || give_up "jump: no drop-zone menu"
let_window_draw
click_jump || give_up "jump: the jump did not load"
close_first_help 60 || give_up "jump: the help stood"
# The flight's first second: some 20 s of canopy flight are left, room for
# a slow machine's pictures before the landing.
wait_for_log "Jumper at " 30 || give_up "jump: no canopy flight"
# The flight moves on: a picture at once, then the window hidden and shown
# again, and then made wide. Pictures are retaken until the new window is
# drawn, and only until the landing: the canopy on the ground is no measure.
landing="Collision with"
import -window root "$artifacts/window-jump-1024x768.png"
tall=$(canopy_width "$artifacts/window-jump-1024x768.png")
xdotool windowunmap $window
sleep 3
xdotool windowmap $window
capture_showing "$artifacts/window-jump-shown-again.png" 10 "$landing" 1 shows_canopy_again ||
    fail "shown again: no bright picture of the flight"
xdotool windowsize $window 1024 384
capture_showing "$artifacts/window-jump-1024x384.png" 10 "$landing" 1 shows_canopy_in_proportion ||
    fail "1024 x 384: the canopy is $(canopy_width "$(window_part "$artifacts/window-jump-1024x384.png" 1024x384)") of the window's height wide, ${tall:-not seen} at 1024 x 768"
kill -0 $pid 2>/dev/null || give_up "the program ended with its window"
kill $pid
wait $pid
mv "$(window_part "$artifacts/window-jump-1024x384.png" 1024x384)" "$artifacts/window-jump-1024x384.png"

echo "$failures checks failed; pictures in $artifacts (window-*)"
[ $failures -eq 0 ]
