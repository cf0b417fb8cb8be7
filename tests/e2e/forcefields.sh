#!/usr/bin/env bash
# The force-field edition end to end under a virtual screen, driven by xdotool:
#   forcefields.sh <run tree> <work folder> <artifact folder>
# Main menu, Start, the force-fields screen, Create with a new name: the
# editor opens on the new scene with its markers. The cursor, dragged below
# the start, opens the create dialog with a right click; Create, then the edit
# dialog's OK add the field. The field is dragged by its centre out of the
# fall line and the target under the start. Escape opens the editor menu;
# "Save and jump" writes the scene and "LastEdit" and flies it; the canopy,
# pulled at once, flies off the scene's plane and lands: on the ground there,
# a boundary, or on the target, with a verdict. Escape brings the jump log, Change DZ
# the force-fields screen, which counts the jump; Back and Exit end the
# program. The session is recorded with RecordEvents and played back with
# PlayEvents on a fresh run tree; both must land under the canopy.
# Keeps pictures of the recorded run (editor.png, create-dialog.png,
# dragged.png, canopy-flight.png, verdict.png, statistics.png), both
# logs, profiles and written scenes, and the recording in the artifact folder.
# Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
scenes=../data/DovuvUvozeVozediza
new_scene="$scenes/E2E_field.ForceFields"

# The canopy's red and yellow cells in the middle of the picture.
canopy_in_middle() { # <picture>
    [ "$(count_hsl "$1" 400x400+312+134 "g>0.6 && b>0.3 && (r<0.03 || r>0.97 || (r>0.12 && r<0.18))")" -ge 2000 ]
}

# The verdict's pale yellow lines in the upper middle, over sky and grass
# that are bluer or darker; the canopy behind it is a deeper yellow.
shows_verdict() { # <picture>
    [ "$(convert "$1" -crop 600x120+212+235 +repage -fx "r>0.7 && b<r-0.12 && b>0.4" \
        -format "%[fx:int(mean*w*h)]" info:)" -ge 1000 ]
}

# The value of a row of the profile's jump.
profile_row() { # <profile> <name>
    tr '\n' ' ' <"$1" | grep -oE "<Info [^>]*Name=\"$2\"[^>]*>[^<]*" | head -1 | sed 's/.*>//'
}

# The vector is within a metre and a half of the point, in x and y.
near() { # <x y z> <x> <y>
    echo "$1" | awk -v x="$2" -v y="$3" '{ exit !(($1 - x) ^ 2 <= 2.25 && ($2 - y) ^ 2 <= 2.25) }'
}

# The same checks for both runs: the verdict on the target, the jump in the
# profile with its score and result, the scenes written with the moved
# target and field.
expect_flight() { # <log> <profile folder> <what> [behind]
    local profile="$2/default.profile" score ride target field
    # Landed under the canopy: the verdict comes after the canopy opened, on
    # the target or on the ground about it, which is the area's boundary.
    grep -qE " Body_[0-9]+ is in Target(Hit|Miss) End$" <(sed -n '/CCanopyRideState/,$p' "$1") ||
        fail "$3: no verdict 'Body_N is in TargetHit End' or 'TargetMiss End' under the canopy"
    # Off the plane, in front of it, the scene's ground lies 8 m down: the
    # judge takes the jumper there. A jumper left falling ends far below.
    finish=$(tr '\n\t' '  ' <"$profile" | grep -oE 'FinishPos="[^"]*"' | head -1 | cut -d, -f2)
    awk -v y="${finish:--1000}" 'BEGIN { exit !(y > -30) }' || fail "$3: the jump ended at a height of '${finish}' m"
    ! grep -E " Error: " "$1" || fail "$3: errors in the log"
    grep -qF "Jump 1 is added to profile default" "$1" || fail "$3: the jump was not recorded"
    grep -qF "Camera script 3." <(sed -n '/Exiting editor/,$p' "$1") || fail "$3: the flight is not watched by the side camera"
    # A playback behind its recording has its clicks after the jump fire early.
    [ -n "${4:-}" ] || grep -qF "Displaying wndForceField" <(sed -n '/Jump 1 is added/,$p' "$1") ||
        fail "$3: no force-fields screen after the jump"
    if [ -s "$profile" ]; then
        [ "$(grep -c "<Jump " "$profile")" -eq 1 ] || fail "$3: not one jump in the profile"
        grep -q 'Location="E2E field"' "$profile" || fail "$3: the jump is not on the new scene"
        score=$(profile_row "$profile" Score)
        [ -n "$score" ] || fail "$3: the jump has no score"
        [ -n "$(profile_row "$profile" Result)" ] || fail "$3: the jump has no result"
        ride=$(profile_row "$profile" "Canopy ride time")
        awk -v r="${ride:-0}" 'BEGIN { exit !(r > 5 && r < 120) }' || fail "$3: a canopy ride of '${ride}' s"
    else
        fail "$3: no profile"
    fi
    [ -s "$scenes/LastEdit.ForceFields" ] || fail "$3: no LastEdit scene was written"
    if [ -s "$new_scene" ]; then
        grep -q 'FullName="E2E field"' "$new_scene" || fail "$3: the new scene's full name is not kept"
        [ "$(grep -c "<Region>" "$new_scene")" -eq 2 ] || fail "$3: the new scene does not hold two force fields"
        ! grep -q "JustCreated" "$new_scene" || fail "$3: the confirmed field is still marked as just created"
        [ "$(scene_vector "$new_scene" Camera Type)" = camera_script3 ] || fail "$3: the saved scene lost its flight camera"
        grep -q '<SkyBox ' "$new_scene" && grep -q 'Material="Sky/Ground"' "$new_scene" ||
            fail "$3: the saved scene lost its sky or its ground"
        target=$(scene_vector "$new_scene" Target Position)
        near "$target" -152 0 || fail "$3: the saved target is at ($target), not under the start"
        field=$(tr '\n\t' '  ' <"$new_scene" | grep -oE '<Shape [^>]*>' | sed -n 2p | grep -oE 'Position="[^"]*"' |
            sed -E 's/^[^"]*"//; s/"$//; s/,/ /g')
        near "$field" 80 150 || fail "$3: the dragged field is at ($field), not at (80, 150)"
    else
        fail "$3: Create wrote no scene file"
    fi
}

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The folder holds the scene screen's pictures of another test too: only this test's go.
rm -rf "$work" "$artifacts"/{record,replay}-* "$artifacts"/{record,replay}.log "$artifacts/session.xml"
rm -f "$artifacts"/{editor,create-dialog,dragged,canopy-flight,verdict,statistics}.png
mkdir -p "$artifacts"
# The scenes' folder is copied: the program writes the new scene there.
make_run_tree "$run" "$work/record" DovuvUvozeVozediza DovuvUvozeVozediza
cd "$work/record/bin"

# --- The session, recorded ------------------------------------------------------
recording_start=$SECONDS
./dravonkel --StartState MainMenu --RecordEvents ../session.xml 2>stderr.txt &
pid=$!
steps() {
    wait_for_log "Entering Menu mode" 30 || { fail "no main menu"; return; }
    let_window_draw
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndForceField" 10 || { fail "Start did not lead to the force-fields screen"; return; }
    let_window_draw

    # --- A new scene in the editor ---------------------------------------------
    click_program_at $ff_scene_name # the new scene's name
    xdotool type --delay 60 "E2E field"
    click_program_at $ff_create # Create
    wait_for_log "Entering editor" 30 || { fail "Create did not open the editor"; return; }
    [ -s "$scenes/E2E_field.ForceFields" ] || fail "Create wrote no scene file"
    # The force visualisation's particles keep the picture moving: a moment for the first frames.
    sleep 3
    # A click on the field's centre selects it: its handles show, and the
    # console's lines say what it is and what to do.
    click_program_at "$(scene_x 0)" "$(scene_y 100)"
    # Taken in a later frame, and the particles keep the screen moving: no still picture to wait for.
    sleep 1
    import -window root "$artifacts/editor.png"

    # --- A force field through the dialogs, then dragged aside ------------------
    # A press that selects no marker brings the cursor, where the ground lies
    # behind the scene's plane: pressed beside the field, the cursor is
    # dragged into the fall line below the start and opens its dialog there
    # with a right click.
    drag_program "$(scene_x 100)" "$(scene_y 30)" "$(scene_x -150)" "$(scene_y 100)"
    click_program_at "$(scene_x -150)" "$(scene_y 100)" 3
    wait_for_log "Displaying wndCreateForceField" 10 || { fail "a right click did not open the create dialog"; return; }
    let_window_draw
    import -window root "$artifacts/create-dialog.png"
    click_program_at $create_dialog_create # Create
    wait_for_log "Displaying wndEditForceField" 10 || { fail "Create did not open the edit dialog"; return; }
    let_window_draw
    click_program_at $edit_dialog_ok # OK
    # The drags must come in the editor's frames, not in the dialog's last ones.
    wait_for_log "Restored input mode: Editor" 20 || { fail "OK did not close the edit dialog"; return; }
    let_window_draw
    # The new field by its centre out of the fall line, the target from
    # (150, 0) under the start: the jumper's body leaves 2 m to the left of the
    # start marker and falls straight down, so the target goes to x = -152.
    drag_program "$(scene_x -150)" "$(scene_y 100)" "$(scene_x 80)" "$(scene_y 150)"
    drag_program "$(scene_x 150)" "$(scene_y 0)" "$(scene_x -152)" "$(scene_y 0)"
    # As after the click above: the drop is drawn in a later frame.
    sleep 1
    import -window root "$artifacts/dragged.png"

    # --- Save and jump ------------------------------------------------------------
    xdotool key Escape
    wait_for_log "Displaying wndEditorMenu" 10 || { fail "Escape did not open the editor menu"; return; }
    let_window_draw
    click_program_at $editor_save_and_jump # Save and jump
    wait_for_log "Exiting editor" 20 || { fail "Save and jump did not leave the editor"; return; }
    # Out, let go and the pull at once, each key given again until its state
    # comes. The canopy opens well above the ground.
    close_help_for_jump 30 20 || return
    key_until space "HangingOutOfPlaneState" 20 || { fail "no exit"; return; }
    key_until space "CFreeFallState" 20 || { fail "no free fall"; return; }
    key_until space "CDeploymentState" 20 || { fail "no pull"; return; }
    wait_for_log "CCanopyRideState" 20 || { fail "the canopy did not open"; return; }
    # The camera follows the canopy: its red and yellow cells in the middle
    # of the picture, over grass and sky that are neither. Retaken until the
    # canopy, opening in frames a busy machine draws late, shows, before the
    # verdict.
    capture_showing "$artifacts/canopy-flight.png" 20 " is in " 1 canopy_in_middle ||
        fail "canopy-flight.png shows no canopy in the middle"
    wait_for_log " is in " 120 || { fail "no verdict"; return; }
    # The verdict shows over the trajectory for three seconds of the game's
    # time: kept in the program's own picture.
    program_picture_showing "$artifacts/verdict.png" "" 0 shows_verdict ||
        fail "verdict.png shows no verdict"
    wait_for_log "Jump 1 is added to profile default" 20 || { fail "the jump was not recorded"; return; }

    # --- Back to the force-fields screen, which counts the jump -------------------
    # The level stays on show with the verdict; the right button brings the
    # jump log, as the verdict says. The playback fires this click by the
    # clock: the pause leaves a late playback's landing time to come first,
    # and a click that still comes early only steers the canopy with no pull
    # (Escape would pause the flight and the jump would never end). The
    # canopy opens facing whichever way the short free fall turned the body,
    # which a frame's difference in the keys can change: one facing the near
    # wall meets it some 8 s after the opening, one facing the far wall some
    # 40 s after it, and the playback must have the time for that flight.
    sleep 36
    click_program_at 512 600 3
    wait_for_log_count "Displaying wndStatistics" 2 10 || { fail "the right button did not bring the jump log"; return; }
    let_window_draw
    click_change_dz || { fail "Change DZ was not taken"; return; }
    wait_for_log_count "Displaying wndForceField" 2 20 || { fail "Change DZ did not lead to the force-fields screen"; return; }
    let_window_draw
    import -window root "$artifacts/statistics.png"
    click_program_at $ff_back # Back
    let_window_draw
    # Checked before Exit: after it the program may be gone at once.
    kill -0 $pid 2>/dev/null || { fail "the program ended early"; return; }
    click_program_at $main_exit # Exit
}
steps
end_recording ../session.xml session.xml
mkdir -p "$artifacts/record-profile" "$artifacts/record-scenes"
cp -r ../profiles/default/. "$artifacts/record-profile/" 2>/dev/null
cp "$scenes"/*.ForceFields "$artifacts/record-scenes/" 2>/dev/null
expect_flight "$artifacts/record.log" ../profiles/default "record"

# --- The same session played back on a fresh run tree ----------------------------
make_run_tree "$run" "$work/replay" DovuvUvozeVozediza DovuvUvozeVozediza
cd "$work/replay/bin"
./dravonkel --StartState MainMenu --PlayEvents ../../record/session.xml --DisableInputs 2>stderr.txt &
pid=$!
end_playback
mkdir -p "$artifacts/replay-profile" "$artifacts/replay-scenes"
cp -r ../profiles/default/. "$artifacts/replay-profile/" 2>/dev/null
cp "$scenes"/*.ForceFields "$artifacts/replay-scenes/" 2>/dev/null
grep -q "CSelfTester: Playing events" "$artifacts/replay.log" || fail "replay: not played"
# The playback fires the recorded events by the clock. Where its jump ended
# well after the recording's (a busier machine), the clicks that followed the
# jump may have fired before the jump log was there to take them: unless it
# still went through the recording's screens after the jump, the flight is
# checked as before, the screens after it are not, and every event must have
# been played. One that did went on to the recording's Exit, which ends the
# program in the frame of the last event, before a frame can say that all
# were played.
screens_after_jump() { # <log>
    sed -n '/Jump 1 is added/,$p' "$1" | grep -oE "Displaying wnd[A-Za-z]+" | tr '\n' ' '
}
record_jump=$(seconds_after_tester "$artifacts/record.log" "Jump 1 is added")
replay_jump=$(seconds_after_tester "$artifacts/replay.log" "Jump 1 is added")
behind=""
if [ -n "$record_jump" ] && [ -n "$replay_jump" ] && [ "$replay_jump" -gt $((record_jump + 5)) ] &&
    [ "$(screens_after_jump "$artifacts/replay.log")" != "$(screens_after_jump "$artifacts/record.log")" ]; then
    behind=1
    echo "replay: its jump ended ${replay_jump} s after its start, the recording's ${record_jump} s;" \
        "the screens after the jump are not checked" >&2
    grep -q "CSelfTester: All events are played" "$artifacts/replay.log" || fail "replay: not every event was played"
fi
expect_flight "$artifacts/replay.log" ../profiles/default "replay" $behind
# Both ended on the target with a score (expect_flight). The physics steps
# follow the frames' timing, which a busy machine changes: the body may touch
# the target a few decimetres off, and so score a band apart.

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
