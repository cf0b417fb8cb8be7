#!/usr/bin/env bash
# The flare's cue in the real program under a virtual screen: lessons chosen
# as a trainee chooses them (a preset of the drop-zone menu, or a tutorial of
# the Tutorials menu, its briefing read and closed), flown straight in, the
# flare keyed as a trainee keys it: a reaction after the altimeter's read-out
# changes to the cue of conf.xml's "FlareCue" for the lesson's wind (which
# the program logs as it shows it, "Altimeter reads <value> at <s> s of the
# jump"), or a step of the read-out early or late, timed on the jump's clock.
# The reaction on that clock (to the log's first "toggle pulled at <s> s of
# the jump") must be a trainee's, 0.10-0.30 s; the program's own picture of
# the frame that takes the keys must show the read-out; the profile's jump must be the
# lesson chosen; the verdict at the cue must be a landing on the feet
# ("StandUp" or "Running"), a step early or late a worse one than the same
# lesson's at the cue (collision.conf's order; the cue's flight comes first).
# Keeps flare-readout-<lesson>-<unit>[-early|-late].png, and each run's log
# (lesson-<lesson>-<unit>[-early|-late].log), in the artifact folder
# (build/test-artifacts/lesson), which the tests of other flights share.
# Each flight is "<unit: feet|metres>:<step: 0 at the cue, -1 early, 1 late>:<lesson>",
# the lesson a preset's name or "Tutorial <n>" (the n-th of the Tutorials menu).
# A preset's random wind is drawn by the program from its clock: any draw is
# at most the preset's speed, whose cue it keeps.
#   lesson.sh <run tree> <work folder> <artifact folder> <flight>...
# Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"
. "$top/tests/e2e/fly.sh"
shift 3
[ $# -gt 0 ] || { echo "no flight given" >&2; exit 2; }

# No pictures of the flight's steps: the program's own picture at the key is the one kept.
jump_step() { :; }

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
rm -rf "$work"
mkdir -p "$artifacts"
run="$(cd "$run" && pwd)"

# The drop-zone menu's preset list and the Tutorials menu's list: the first
# row's middle and the rows' pitch (tenths of a pixel) on the 1024 x 768 screen.
preset_row_x=200 preset_row_y=225 preset_pitch=187
tutorial_row_x=400 tutorial_row_y=229 tutorial_pitch=190

# The judge's verdicts best first, as collision.conf lists them; the rank of one.
verdict_rank() { # <verdict>
    grep -oE '<(Landing|Crash) Type="[^"]*"' ../conf/collision.conf 2>/dev/null |
        sed 's/<Landing Type="\(.*\)"/\1 Landing/; s/<Crash Type="\(.*\)"/\1 Crash/' |
        awk -v v="$1" '$0 == v { print NR; found = 1 } END { if (!found) print 99 }'
}

# A lesson's name in file names: "On target, 8mph wind" is on-target-8mph-wind.
slug() { # <lesson>
    echo "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9]\+/-/g; s/^-//; s/-$//'
}

# The preset's place in the menu's list (from 0), its wind (m/s); nothing if absent.
preset_index() { # <name>
    grep -oE '<Preset Name="[^"]*"' ../conf/presets.xml | sed 's/<Preset Name="//; s/"$//' |
        awk -v name="$1" '$0 == name { print NR - 1; exit }'
}
preset_wind() { # <name>
    tr '\n\t' '  ' <../conf/presets.xml | grep -oE "<Preset Name=\"$1\">.*" | sed 's#</Preset>.*##' |
        grep -oE '<Info Name="Wind strength"[^>]*>[0-9.]+' | sed 's/.*>//'
}
# The n-th tutorial's file, as the menu lists them (by name), and its wind (m/s).
tutorial_file() { # <n>
    ls ../data/Tutorials/*.Tutorial 2>/dev/null | sort | sed -n "${1}p"
}
tutorial_wind() { # <file>
    tr '\n\t' '  ' <"$1" | grep -oE '<Region [^>]*>' | head -1 | grep -oE 'Speed="[0-9.]+"' | grep -oE '[0-9.]+'
}

# From the main menu to a preset's jump: Start, the preset's row, Jump; the
# help a profile's first jump shows, closed.
start_preset() { # <name>
    local index
    index=$(preset_index "$1")
    [ -n "$index" ] || { fail "no preset '$1' in presets.xml"; return 1; }
    click_program_at $main_start
    wait_for_log "Displaying wndDropZone" 10 || { fail "no drop-zone menu"; return 1; }
    let_window_draw
    click_program_at $preset_row_x $((preset_row_y + index * preset_pitch / 10))
    click_jump || { fail "the Jump was not taken"; return 1; }
    close_first_help 60
}

# From the main menu to a tutorial's jump: Tutorials, its row, Start
# tutorial; each box of its briefing closed as it comes.
start_tutorial() { # <n> <its file>
    local messages n
    messages=$(grep -c "<Message>" "$2")
    click_program_at $main_tutorials
    wait_for_log "Displaying wndTutorial" 10 || { fail "no Tutorials menu"; return 1; }
    let_window_draw
    click_program_at $tutorial_row_x $((tutorial_row_y + ($1 - 1) * tutorial_pitch / 10))
    click_program_at $tutorial_start
    # The boxes are all pushed at once, the first on top; each one closed shows
    # the next, the last the jump's input mode. A click given again while the
    # box stands lands on it.
    for n in $(seq 1 "$messages"); do
        wait_for_log_count "Displaying wndMessageBox" $((messages + n - 1)) 60 ||
            { fail "no box $n of the briefing"; return 1; }
        let_window_draw
        if [ "$n" -lt "$messages" ]; then
            click_program_until $tutorial_box_close "Displaying wndMessageBox" 4
        else
            click_program_until $tutorial_box_close "Restored input mode: " 4
        fi || { fail "box $n of the briefing was not closed"; return 1; }
    done
}

# Seconds of the jump from the read-out's line (when its picture showed) to
# the first toggle's pull after it; nothing when either is missing.
flare_reaction_in() { # <read-out's line without its time>
    awk -v cue="$1 at " '
        index($0, cue) { shown = $0; sub(/.* at /, "", shown); sub(/ s of the jump$/, "", shown) }
        shown != "" && / toggle pulled at / { at = $0; sub(/.* pulled at /, "", at); sub(/ s of the jump$/, "", at)
            printf "%.3f\n", at - shown; exit }' $log
}

# The read-out's marks (equipment.xml's "NearGround" of the unit) that the
# log's read-out lines, each written as its picture shows, stepped over
# between two they name: a mark never drawn on the way down.
marks_skipped() { # <unit: ft|m>
    local marks
    marks=$(grep -oE "<NearGround Unit=\"$1\" Marks=\"[^\"]*\"" ../conf/equipment.xml | head -1 |
        sed 's/.*Marks="//; s/"$//' | tr -d ' ')
    grep -oE "Altimeter reads [0-9.]+ at " $log | awk -v marks="$marks" '
        BEGIN { n = split(marks, m, ","); for (i = 1; i <= n; i++) at[m[i]] = i }
        { v = $3; if (v in at) { if (last && at[v] < last - 1) for (i = last - 1; i > at[v]; i--) printf "%s ", m[i]; last = at[v] } }'
}

declare -A cue_verdicts
fly_lesson() { # <unit: feet|metres> <step: -1 early, 0, 1 late> <lesson>
    local unit="$1" step="$2" lesson="$3" name system tutorial="" file="" cue shot verdict flown reaction skipped
    name="$(slug "$lesson")-$unit"
    [ "$step" -eq -1 ] && name="$name-early"
    [ "$step" -eq 1 ] && name="$name-late"
    rm -f "$artifacts/lesson-$name.log" "$artifacts/flare-readout-$name.png"
    system=$([ "$unit" = feet ] && echo "Imperial (lb, ft)" || echo "Metric (kg, m)")
    # Each flight starts from a fresh tree, with no jump in its profile.
    rm -rf "${work:?}/$name"
    make_shipped_run_tree "$run" "$work/$name"
    printf '<?xml version="1.0" ?>\n<Settings><Global MeasurementSystem="%s" /></Settings>\n' "$system" \
        >"$work/$name/conf/settings.xml"
    cd "$work/$name/bin" || return
    case "$lesson" in
    "Tutorial "[0-9]*)
        tutorial="${lesson#Tutorial }"
        file=$(tutorial_file "$tutorial")
        [ -n "$file" ] || { fail "$name: no tutorial $tutorial"; return; }
        flare_wind=$(tutorial_wind "$file")
        ;;
    *) flare_wind=$(preset_wind "$lesson") ;;
    esac
    flare_units=$([ "$unit" = feet ] && echo Feet || echo Metres)
    flare_step="$step"
    cue=$(flare_line)
    echo "$name: wind ${flare_wind:-?} m/s, flared about $flare_reaction_ms ms of the jump after '$cue' showed"
    ./dravonkel --StartState MainMenu 2>stderr.txt &
    pid=$!
    pointer_seen_for=""
    if ! wait_for_log "Entering Menu mode" 40; then
        fail "$name: no main menu"
    elif [ -n "$tutorial" ]; then
        let_window_draw
        start_tutorial "$tutorial" "$file" && { fly_jump || fail "$name: the jump was not flown"; }
    else
        let_window_draw
        start_preset "$lesson" && { fly_jump || fail "$name: the jump was not flown"; }
    fi
    wait_for_log "Jump 1 is added to profile" 20 || fail "$name: the jump was not recorded"
    kill -TERM $pid 2>/dev/null
    wait_for_exit $pid 20
    cp $log "$artifacts/lesson-$name.log"
    # The jump flown is the lesson chosen.
    flown=$(tr '\n\t' '  ' <../profiles/default/default.profile 2>/dev/null |
        grep -oE '<Info Name="Configuration"[^>]*>[^<]*<' | head -1 | sed 's/.*>//; s/<$//')
    if [ -n "$tutorial" ]; then
        [ "${flown%%:*}" = "$lesson" ] || fail "$name: the profile's jump is '$flown', not $lesson's"
    else
        [ "$flown" = "$lesson" ] || fail "$name: the profile's jump is '$flown', not '$lesson'"
    fi
    grep -qF "$cue at " $log || { fail "$name: the read-out never showed '$cue'"; return; }
    verdict=$(grep -E " Body_[0-9]+ is in " $log | head -1 | sed 's/^.* is in //')
    reaction=$(flare_reaction_in "$cue")
    echo "$name: $verdict, keyed ${reaction:-?} s of the jump after '$cue' showed"
    # The reaction on the jump's clock is a trainee's, whatever the frames took on the wall's.
    awk -v r="${reaction:-x}" 'BEGIN { exit !(r + 0 == r && r >= 0.10 && r <= 0.30) }' ||
        fail "$name: the flare was keyed ${reaction:-never} s of the jump after '$cue' showed, not 0.10-0.30 s"
    if [ "$step" -eq 0 ]; then
        cue_verdicts[$lesson-$unit]="$verdict"
        case "$verdict" in
        "StandUp Landing" | "Running Landing") ;;
        *) fail "$name: the flare keyed at the cue did not land on the feet: $verdict" ;;
        esac
    elif [ -z "${cue_verdicts[$lesson-$unit]:-}" ]; then
        fail "$name: a step off the cue is flown after the cue's flight of the same lesson and unit"
    elif [ "$(verdict_rank "$verdict")" -le "$(verdict_rank "${cue_verdicts[$lesson-$unit]}")" ]; then
        fail "$name: keyed at '$cue', a step off the cue, '$verdict' is no worse than the cue's '${cue_verdicts[$lesson-$unit]}'"
    fi
    skipped=$(marks_skipped "$([ "$unit" = feet ] && echo ft || echo m)")
    [ -z "$skipped" ] || fail "$name: the read-out never showed ${skipped% } on the way down"
    # The keys' frame: its picture shows the read-out. (Coarse frames may show
    # a step for less than a trainee's reaction: the next value may be up by
    # then; the reaction on the jump's clock above is the measure.)
    shot=$(grep -oE "ScreenShot is taken: .*" $log | head -1 | sed 's/ScreenShot is taken: //')
    if [ -s "$shot" ]; then
        cp "$shot" "$artifacts/flare-readout-$name.png"
        expect_altimeter_readout "$artifacts/flare-readout-$name.png" "$name: the flare's key"
    else
        fail "$name: no picture of the frame that took the flare's keys"
    fi
}

# Each flight once: the cue's window, not a second flight, carries a busy machine's frames.
for flight in "$@"; do
    IFS=: read -r unit step lesson <<<"$flight"
    fly_lesson "$unit" "$step" "$lesson"
done

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed in $SECONDS s; pictures and logs in $artifacts"
