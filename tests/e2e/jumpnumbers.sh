#!/usr/bin/env bash
# A profile changed by hand, in the real program under a virtual screen driven
# by xdotool: its first two jumps taken out, and two jumps numbered 3 kept (a
# PLF and a running landing, as a profile restored from a copy leaves them).
# The jump flown takes number 4, leaving the others' paths as they were; the
# jump log lists the two jumps of one title as two rows, and each row shows its
# own jump's figures (jumpnumbers-*.png). Taking the count's next number, the
# jump wrote over the path of jump 3 and the log showed the later of the two
# whichever row was picked.
#   jumpnumbers.sh <run tree> <work folder> <artifact folder>
# Keeps its pictures, the log and the profile in the artifact folder. Skipped
# (code 77) when no landing comes within its time bound, as the jump log's test.
# Needs a display of 1024 x 768 (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
run="$(cd "$run" && pwd)"

keep_failed() {
    keep_run
}

keep_run() {
    keep_log_and_profiles jumpnumbers.log
}

start_over_in_shipped_run_tree
cd "$work/bin"

# Two jumps of number 3, each with a path of its own.
folder=../profiles/default
mkdir -p $folder
jump() { # <file> <landing type> <day> <x>
    printf '<Trajectory Color="1,0,0">\n' >"$folder/$1"
    printf '<Point Time="%s" Velocity="0,-5,5" Pos="%s,%s,%s"/>\n' 0 "$4" 60 -100 5 "$4" 35 -75 12 "$4" 0 -40 \
        >>"$folder/$1"
    printf '</Trajectory>\n' >>"$folder/$1"
    cp "$folder/$1" "$work/$1.before"
    printf '<Jump Number="3" Location="Home Field" DataFile="%s" StartPos="%s,60,-100" FinishPos="%s,0,-40">' \
        "$1" "$4" "$4"
    printf '<Info Name="Jump #">3</Info><Info Name="Date and time">2026-Dec-%s 10:00:00</Info>' "$3"
    printf '<Info Name="Drop zone name">Home Field</Info><Info Name="Configuration">Canopy approach</Info>'
    printf '<Info Name="Landing type">%s</Info></Jump>\n' "$2"
}
{
    printf '<?xml version="1.0" ?>\n<Profile Name="default" Path="x">\n'
    jump Jump_3.trajectory PLF 10 0
    jump Jump_3_copy.trajectory Running 11 20
    printf '</Profile>\n'
} >$folder/default.profile

./dravonkel --StartState GameMode 2>>stderr.txt &
pid=$!

# Not a first jump: no help; the landing comes within seconds from 61 m.
deadline=$(deadline_in 90)
while [ "$(count_log " is in ")" -lt 1 ]; do
    kill -0 "$pid" 2>/dev/null || give_up "landing: the program ended"
    if [ $SECONDS -ge $deadline ]; then
        import -window root "$artifacts/no-landing.png"
        kill "$pid"
        wait "$pid"
        keep_run
        echo "SKIPPED: no landing $((90 * slowness)) s after the start 61 m over the ground (no-landing.png)"
        exit 77
    fi
    sleep 0.1
done
await "Displaying wndStatistics" 1 15 "jump player"
log_holds "Jump 4 is added to profile default" 1 || fail "the jump was not added as jump 4"
[ -s $folder/Jump_4.trajectory ] || fail "no path Jump_4.trajectory for the new jump"
for file in Jump_3.trajectory Jump_3_copy.trajectory; do
    cmp -s "$work/$file.before" $folder/$file || fail "the new jump wrote over $file"
done

xdotool key Escape
await "Displaying wndStatistics" 2 10 "jump log"
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"

# The list's rows below the new jump, and the selected jump's figures.
row2="400x18+125+159"
row3="400x18+125+178"
info="330x420+560+135"
crop() { # <picture> <geometry> <part>
    convert "$1" -crop "$2" +repage "$3"
}
# Two parts differ in more than a few pixels: one title or text drawn twice is
# the same to the pixel.
differ() { # <picture> <picture>
    local differing
    differing=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
    [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -gt 20 ]
}
# Text on the black box: a share of its pixels bright.
shows_text() { # <picture>
    awk -v m="$(convert "$1" -colorspace Gray -threshold 50% -format "%[fx:mean]" info:)" 'BEGIN { exit !(m > 0.01) }'
}
click_program_at 300 168
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"
let_window_draw
import -window root "$artifacts/jumpnumbers-second-row.png"
click_program_at 300 187
pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"
let_window_draw
import -window root "$artifacts/jumpnumbers-third-row.png"
for picture in second third; do
    crop "$artifacts/jumpnumbers-$picture-row.png" $info "$work/info-$picture.png"
    shows_text "$work/info-$picture.png" || fail "jump log: no figures beside the $picture row (jumpnumbers-$picture-row.png)"
done
# Each row selected in its own picture, the pointer away: both on the selection's band.
crop "$artifacts/jumpnumbers-second-row.png" $row2 "$work/row2.png"
crop "$artifacts/jumpnumbers-third-row.png" $row3 "$work/row3.png"
shows_text "$work/row2.png" && shows_text "$work/row3.png" || fail "jump log: the rows of jump 3 are not listed"
differ "$work/row2.png" "$work/row3.png" || fail "jump log: the two jumps numbered 3 have one title"
differ "$work/info-second.png" "$work/info-third.png" || fail "jump log: the two jumps numbered 3 show the same figures"

pointer_to_corner || give_up "jump log: the program's pointer did not come to the corner"
click_at $statistics_done
await "Displaying wndDropZone" 2 15 "Done on the jump log"
let_window_draw
pointer_to_corner || give_up "drop-zone menu: the program's pointer did not come to the corner"
click_at $dz_back
await "Displaying wndMainMenu" 1 15 "Back on the drop-zone menu"
pointer_to_corner || give_up "main menu: the program's pointer did not come to the corner"
click_at $main_exit
wait_for_exit $pid 30
expect_code 0 $code "Exit"
keep_run
expect_line $folder/default.profile 'DataFile="Jump_4\.trajectory"' "the new jump in the profile"

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed in $SECONDS s; pictures, log and profile in $artifacts"
