#!/usr/bin/env bash
# The force-field editor as it opens, under a virtual screen:
#   forcefields_editor.sh <run tree> <work folder> <artifact folder>
# Main menu, Start, Edit on the first scene of the force-fields screen, a
# shipped one: the picture (editor-opened.png) shows the sky above the
# horizon, the ground below it, the target's board standing where the scene
# puts the target, the four boundary bars on its boundaries, and the
# console's band darker than the sky under it. Then the same for a scene
# saved before scenes had a sky and a ground (tests/e2e/fixtures, alone in
# its folder), which is drawn with those of the template of new scenes
# (editor-opened-old-scene.png). Last a scene written by hand without a
# field's description: the field's corner handle, dropped on its centre, is
# taken there again and drawn out (handle-taken-again.png), a right click
# opens the field's dialog (edit-dialog-without-description.png) and the
# scene saves the area drawn. Last a scene whose field's function joins a text
# with a vector, which ended the editor as it opened the scene: the editor
# shows it (editor-opened-failing.png), the field switched off with Lua's
# message. Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
scenes=../data/DovuvUvozeVozediza

# Starts the program, opens the first scene of the force-fields screen in
# the editor and keeps a picture of it once its first frames are drawn; the
# program is then ended.
open_editor() { # <picture>
    enter_editor "$1"
    kill "$pid" 2>/dev/null
    wait_for_exit $pid 20
}

# As open_editor, with the program left running in the editor.
enter_editor() { # <picture>
    ./dravonkel --StartState MainMenu 2>stderr.txt &
    pid=$!
    if wait_for_log "Entering Menu mode" 30; then
        let_window_draw
        click_program_at $main_start # Start
        if wait_for_log "Displaying wndForceField" 10; then
            let_window_draw
            click_program_at $ff_edit # Edit
            if wait_for_log "The editor's view starts at" 30; then
                # The sky, the particles and the markers' sizes settle in the first frames.
                sleep 3
                import -window root "$1"
            else
                fail "Edit did not open the editor"
            fi
        else
            fail "Start did not lead to the force-fields screen"
        fi
    else
        fail "no main menu"
    fi
}

# The mean of a part of a picture: red, green, blue and lightness.
mean_colour() { # <picture> <geometry>
    convert "$1" -crop "$2" +repage -format "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:mean]" info:
}

# A square of pixels around the point (x, y) of the scene's plane, as a geometry.
around() { # <x> <y> <half side in pixels>
    echo "$((2 * $3 + 1))x$((2 * $3 + 1))+$(($(scene_x "$1") - $3))+$(($(scene_y "$2") - $3))"
}

# What the editor shows of the scene in the file as it opens.
expect_editor_view() { # <picture> <scene file> <what> [target]
    local picture="$1" scene="$2" what="$3" min max x0 y0 x1 y1 midx midy sky ground band below bar at square yellow red
    [ -s "$picture" ] || { fail "$what: no picture"; return; }
    [ -n "$(editor_view)" ] || { fail "$what: the editor logged no view"; return; }
    min=$(scene_vector "$scene" BoundingBox MinCorner)
    max=$(scene_vector "$scene" BoundingBox MaxCorner)
    read -r x0 y0 _ <<<"$min"
    read -r x1 y1 _ <<<"$max"
    midx=$(awk -v a="$x0" -v b="$x1" 'BEGIN { print (a + b) / 2 }')
    midy=$(awk -v a="$y0" -v b="$y1" 'BEGIN { print (a + b) / 2 }')

    # Sky between the console's band and the horizon in the middle of the
    # picture, blue and bright however many clouds; grass under the horizon.
    sky=$(mean_colour "$picture" 1024x270+0+95)
    echo "$sky" | awk '{ exit !($3 > $1 + 0.15 && $4 > 0.4) }' || fail "$what: no sky above the horizon (mean $sky)"
    ground=$(mean_colour "$picture" 1024x200+0+420)
    echo "$ground" | awk '{ exit !($2 > $1 && $2 > $3 && $4 > 0.25) }' || fail "$what: no ground under the horizon (mean $ground)"
    # The band behind the console's lines: the sky shows through it, darkened.
    band=$(mean_colour "$picture" 800x80+0+5)
    below=$(mean_colour "$picture" 800x20+0+98)
    awk -v a="${band##* }" -v b="${below##* }" 'BEGIN { exit !(a > 0.08 && a < 0.7 * b) }' ||
        fail "$what: no console band over the sky (band $band, sky under it $below)"

    # The bars on the boundaries, in their orange, where the scene puts them.
    for at in "$x0 $midy" "$x1 $midy" "$midx $y0" "$midx $y1"; do
        bar=$(count_hsl "$picture" "$(around $at 10)" "r>0.07 && r<0.11 && g>0.8 && b>0.5 && b<0.75")
        [ "${bar:-0}" -ge 100 ] || fail "$what: no boundary bar at ($at), $bar orange pixels"
    done

    # The target's board: its yellow rings round a red centre, standing on
    # the ground behind the target, above where the disc on the ground shows.
    if [ "${4:-}" = target ]; then
        read -r x0 y0 _ <<<"$(scene_vector "$scene" Target Position)"
        square=$(around "$x0" "$(awk -v y="$y0" 'BEGIN { print y + 7.5 }')" 7)
        yellow=$(count_hsl "$picture" "$square" "r>0.12 && r<0.16 && g>0.6")
        red=$(count_hsl "$picture" "$square" "(r<0.06 || r>0.95) && g>0.4")
        [ "${yellow:-0}" -ge 60 ] && [ "${red:-0}" -ge 10 ] ||
            fail "$what: no target board at ($x0, $y0): $yellow yellow and $red red pixels"
    fi
}

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The folder holds other tests' pictures too: only this test's go.
rm -rf "$work" "$artifacts"/editor-opened*.png "$artifacts"/editor-opened*.log
mkdir -p "$artifacts"

# --- A shipped scene -----------------------------------------------------------------
make_run_tree "$run" "$work/shipped" DovuvUvozeVozediza DovuvUvozeVozediza
cd "$work/shipped/bin"
open_editor "$artifacts/editor-opened.png"
cp $log "$artifacts/editor-opened.log"
shipped=$(ls $scenes/*.ForceFields | head -1)
expect_editor_view "$artifacts/editor-opened.png" "$shipped" "editor-opened.png" target
! grep -E " Error: " $log || fail "shipped scene: errors in the log"

# --- A scene saved before scenes had a sky and a ground ------------------------------
make_run_tree "$run" "$work/old" DovuvUvozeVozediza DovuvUvozeVozediza
rm -f "$work/old/data/DovuvUvozeVozediza"/*.ForceFields
cp "$top/tests/e2e/fixtures/BeforeSkies.ForceFields" "$work/old/data/DovuvUvozeVozediza/"
cd "$work/old/bin"
open_editor "$artifacts/editor-opened-old-scene.png"
cp $log "$artifacts/editor-opened-old-scene.log"
expect_editor_view "$artifacts/editor-opened-old-scene.png" "$scenes/BeforeSkies.ForceFields" \
    "editor-opened-old-scene.png"
! grep -E " Error: " $log || fail "old scene: errors in the log"
grep -qF "Sky/Ground" "$scenes/BeforeSkies.ForceFields" && fail "old scene: the file was changed by opening it"

# --- A field's handle on its centre, a field without a description ------------------
# The field's dialog: its function's white letters on the black of its box.
shows_edit_dialog() { # <picture>
    local letters dark
    letters=$(count_hsl "$1" 780x280+120+145 "b>0.8")
    dark=$(count_hsl "$1" 780x280+120+145 "b<0.1")
    [ "${letters:-0}" -ge 300 ] && [ "${dark:-0}" -ge $((780 * 280 * 7 / 10)) ]
}

make_run_tree "$run" "$work/handles" DovuvUvozeVozediza DovuvUvozeVozediza
cd "$work/handles/bin"
# Listed first, so the screen selects it; its one field is at (0, 100), its corner at (50, 150).
sed 's/FullName="Crosswind"/FullName="Aaa handles"/; /<Description>/,/<\/Description>/d' \
    $scenes/Crosswind.ForceFields >$scenes/Aaa.ForceFields
enter_editor "$artifacts/editor-opened-handles.png"
steps_on_handles() {
    grep -qF "The editor's view starts at" $log || return
    # The field, selected, shows its handles; its corner goes onto its
    # centre, under the centre's larger sphere, and is drawn out from there.
    click_program_at "$(scene_x 0)" "$(scene_y 100)"
    drag_program "$(scene_x 50)" "$(scene_y 150)" "$(scene_x 0)" "$(scene_y 100)"
    drag_program "$(scene_x 0)" "$(scene_y 100)" "$(scene_x 60)" "$(scene_y 160)"
    sleep 1
    import -window root "$artifacts/handle-taken-again.png"
    click_program_at "$(scene_x 0)" "$(scene_y 100)" 3
    wait_for_log "Displaying wndEditForceField" 10 || { fail "a right click on the field opened no dialog"; return; }
    let_window_draw
    capture_showing "$artifacts/edit-dialog-without-description.png" 10 "" 0 shows_edit_dialog ||
        fail "edit-dialog-without-description.png shows no dialog with the field's function"
    click_program_at $edit_dialog_ok # OK
    wait_for_log "Restored input mode: Editor" 20 || { fail "OK did not close the edit dialog"; return; }
    let_window_draw
    xdotool key Escape
    wait_for_log "Displaying wndEditorMenu" 10 || { fail "Escape did not open the editor menu"; return; }
    let_window_draw
    click_program_at $editor_save_and_continue # Save and continue
    wait_for_log_count "Restored input mode: Editor" 2 20 || fail "Save and continue did not go back to editing"
}
steps_on_handles
kill -0 $pid 2>/dev/null || fail "handles: the program ended"
kill "$pid" 2>/dev/null
wait_for_exit $pid 20
cp $log "$artifacts/handles.log"
# The area is twice the corner's offset from the centre, 120 by 120 give or take the pointer's pixels.
size=$(tr '\n\t' '  ' <$scenes/Aaa.ForceFields | grep -oE '<Shape [^>]*>' | head -1 | grep -oE 'Size="[^"]*"' |
    sed -E 's/^[^"]*"//; s/"$//; s/,/ /g')
echo "$size" | awk '{ exit !($1 > 110 && $1 < 130 && $2 > 110 && $2 < 130) }' ||
    fail "handles: the saved field's area is '$size', not the corner drawn out to 120 by 120"
grep -q "<Description" $scenes/Aaa.ForceFields || fail "handles: the field confirmed in its dialog has no description"

# --- A field whose function fails ----------------------------------------------------
make_run_tree "$run" "$work/failing" DovuvUvozeVozediza DovuvUvozeVozediza
cd "$work/failing/bin"
sed 's/FullName="Crosswind"/FullName="Aaa failing"/; s/>function CalculateForce()$/&\n\tPrint("force at " .. Pos)/' \
    $scenes/Crosswind.ForceFields >$scenes/Aaa.ForceFields
enter_editor "$artifacts/editor-opened-failing.png"
kill -0 $pid 2>/dev/null || fail "failing: the program ended"
kill "$pid" 2>/dev/null
wait_for_exit $pid 20
cp $log "$artifacts/failing.log"
expect_editor_view "$artifacts/editor-opened-failing.png" "$scenes/Aaa.ForceFields" "editor-opened-failing.png"
grep -F "Wind region at " $log | grep -qF "attempt to concatenate a userdata value" ||
    fail "failing: the field was not switched off with Lua's message"

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
