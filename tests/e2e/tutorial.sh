#!/usr/bin/env bash
# The first tutorial's briefing in the real program, under a virtual screen
# driven by xdotool: main menu, Tutorials, Start tutorial; the briefing's
# message boxes come one after the other in the tutorial's own order (its
# first message is one short line, the second one of several, the fourth
# names the jumper and wind its flare cue is for), then the jump
# goes on under the canopy; Ctrl+R, Escape within the restart's fade, the
# jump's Main menu and Exit end the program with code 0.
#   tutorial.sh <run tree> <work folder> <artifact folder>
# Keeps a picture of each box (tutorial-message-<n>.png) and the log in the
# artifact folder. Needs a display of 1024 x 768 (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
run="$(cd "$run" && pwd)"

# Where things are on the 1024 x 768 screen (the windows are centred); the
# buttons are in common.sh.
# The text of the message box: white words over the box's dark face.
message_text="420x130+302+300"
# The message box itself, and the menu over the jump.
message_box="460x245+282+263"
ingame_menu="300x238+362+265"

# What give_up keeps of a failed run.
failed_log=tutorial.log
failed_artifacts="tutorial*"

# The height in pixels of the words in the message box: a line is about 16.
text_height() { # <picture>
    convert "$1" -crop $message_text +repage -colorspace Gray -threshold 70% -trim -format "%h" info: 2>/dev/null
}

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
rm -rf "$work"
mkdir -p "$artifacts"
rm -f "$artifacts"/tutorial*
make_shipped_run_tree "$run" "$work"
# Seconds the restart's fade takes to cover the level: Escape falls inside it
# on a busy machine too.
fade=6
sed -i "s/<Fading In=\"[^\"]*\"/<Fading In=\"$fade\"/" "$work/conf/conf.xml"
work="$(cd "$work" && pwd)"
artifacts="$(cd "$artifacts" && pwd)"
cd "$work/bin"
messages=$(grep -c "<Message>" ../data/Tutorials/Tutorial1.Tutorial)
[ "$messages" -ge 2 ] || { echo "the first tutorial has no briefing of two messages" >&2; exit 1; }

./dravonkel --StartState MainMenu 2>>stderr.txt &
pid=$!
await "Entering Menu mode" 1 40 "start"
capture_still "$work/main-menu.png" 15 || give_up "main menu: the screen did not settle"
pointer_to_corner || give_up "main menu: the program's pointer did not come to the corner"
click_at $main_tutorials
await "Displaying wndTutorial" 1 10 "Tutorials"
click_at $tutorial_start

# The boxes are all pushed when the tutorial's level has faded in, the first
# on top; each one closed shows the next again.
heights=""
for n in $(seq 1 "$messages"); do
    await "Displaying wndMessageBox" $((messages + n - 1)) 60 "message $n"
    xdotool mousemove 1000 20
    # The jump goes on behind the box under the canopy: its smoke drifts close by.
    capture_still "$artifacts/tutorial-message-$n.png" 15 bright "$message_box" ||
        give_up "message $n: the screen did not settle"
    heights="$heights $(text_height "$artifacts/tutorial-message-$n.png")"
    pointer_to_corner || give_up "message $n: the program's pointer did not come to the corner"
    click_at $tutorial_box_close
done
# shellcheck disable=SC2086
set -- $heights
echo "heights of the messages' words: $heights"
[ "${1:-0}" -ge 10 ] && [ "${1:-99}" -le 24 ] ||
    fail "message 1: not the briefing's first, one-line message (words ${1:-none} px high)"
[ "${2:-0}" -ge 30 ] || fail "message 2: not the briefing's second, longer message (words ${2:-none} px high)"
# The last box names the jumper and the wind of the tutorial's flare cue.
[ "${4:-0}" -ge 10 ] || fail "message 4: no words of the flare's jumper and wind (words ${4:-none} px high)"

# The last box closed, the jump goes on under the canopy with its count-down;
# after it Ctrl+R, then Escape within the restart's fade, the jump menu left
# open past it: the restart is dropped, and the menu's "Main
# menu" leaves the level. Started under the menu, the new jump's count-down
# and briefing came over it, and "Main menu" left the level loaded under the
# main menu (tutorial-main-menu.png), where the next Jump crashed.
await "Restored input mode: CanopyRide" 1 10 "the jump after the briefing"
# The count-down, which logs no end, takes no key.
key_until ctrl+r "Restarting" 30 || give_up "Ctrl+R in the jump: no 'Restarting' in the log"
xdotool key Escape
await "Displaying wndInGameMenu" 2 "$fade" "Escape in the restart's fade"
await "The restart is dropped: a menu is over the jump" 1 15 "the restart's fade under the jump menu"
capture_still "$artifacts/tutorial-jump-menu.png" 15 bright "$ingame_menu" || fail "jump menu: the screen did not settle"
pointer_to_corner || give_up "jump menu: the program's pointer did not come to the corner"
click_at $ingame_main_menu
await "Displaying wndMainMenu" 2 15 "Main menu"
capture_still "$artifacts/tutorial-main-menu.png" 15 || fail "main menu: the screen did not settle"
expect_main_menu "$artifacts/tutorial-main-menu.png"
expect_line $log "Done using Mod: Drop zone loader" "the level left by Main menu"
# The jump left is the profile's first, recorded as the level went: the main
# menu offers its jump log, the button's words white, not a disabled one's grey.
expect_line $log "Jump 1 is added to profile default" "the jump left"
jump_log_words=$(convert "$artifacts/tutorial-main-menu.png" -crop 90x20+466+331 +repage -colorspace Gray \
    -threshold 85% -format "%[fx:int(mean*w*h)]" info:)
[ "${jump_log_words:-0}" -ge 50 ] || fail "main menu: no jump log offered for the jump left (tutorial-main-menu.png)"
pointer_to_corner || give_up "main menu: the program's pointer did not come to the corner"
click_at $main_exit
wait_for_exit $pid 30
expect_code 0 $code "Exit"
cp $log "$artifacts/tutorial.log"

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts (tutorial*)" >&2
    exit 1
fi
echo "All checks passed in $SECONDS s; pictures and log in $artifacts (tutorial*)"
