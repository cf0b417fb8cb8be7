# Helpers of the end-to-end scripts, sourced by them with their arguments
# (<run tree> <work folder> <artifact folder> ...): checks that count
# failures, waits on the log and on the process, and pictures of the screen.
# The scripts run in bin/ of their run tree; the log is $log.
set -u
run="$1"
work="$2"
artifacts="$3"
log=../logs/dravonkel.log
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

expect_code() { # <expected> <actual> <what>
    [ "$2" -eq "$1" ] || fail "$3: exit code $2, expected $1"
}

expect_line() { # <file> <extended regex> <what>
    grep -Eq -- "$2" "$1" || fail "$3: no line matching '$2' in $1"
}

# The limits the scripts give their waits are what a quiet machine needs with
# room to spare; a wait allows this many times as long, for a machine that
# much slower or busier. A wait ends as soon as what it waits for comes, and
# gives up as soon as the program ($pid, when set) has ended or logged that it
# cannot continue, so that a generous limit costs nothing either way.
slowness=${SDS_E2E_SLOWNESS:-5}

# A deadline in $SECONDS for a limit given for a quiet machine.
deadline_in() { # <seconds>
    echo $((SECONDS + $1 * slowness))
}

# Whether the program can no longer write what a wait waits for: it has
# ended, or logged the error it ends with. Says so on the error stream.
program_gone() {
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
        echo "  (the program has ended; the log's last line: $(tail -1 $log 2>/dev/null))" >&2
        return 0
    fi
    if grep -qF "Error: Program can not continue" $log 2>/dev/null; then
        echo "  (the program logged: $(grep -F -m1 -A1 "Error: Program can not continue" $log | tail -1))" >&2
        return 0
    fi
    return 1
}

# How many lines of the log hold the text.
count_log() { # <text>
    local n
    n=$(grep -cF -- "$1" $log 2>/dev/null)
    echo "${n:-0}"
}

# Waits until the log holds the line that many times; false after the time
# limit or when the program has gone first.
wait_for_log_count() { # <text> <count> <seconds>
    local deadline
    deadline=$(deadline_in "$3")
    while [ "$(count_log "$1")" -lt "$2" ]; do
        if [ $SECONDS -ge $deadline ] || program_gone; then
            [ "$(count_log "$1")" -ge "$2" ]
            return
        fi
        sleep 0.1
    done
}

# Waits until the log holds a line with the text; false after the time limit
# or when the program has gone first.
wait_for_log() { # <text> <seconds>
    wait_for_log_count "$1" 1 "$2"
}

# A step the rest builds on failed: the program is ended, its log kept as
# $failed_log where the script names one, and what else the script keeps of
# a failed run (its keep_failed, where it has one), and the test ends.
# $failed_artifacts names the script's files among the artifacts.
give_up() { # <what>
    fail "$1"
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    if [ -n "${failed_log:-}" ] && [ -e $log ]; then
        cp $log "$artifacts/$failed_log"
    fi
    if declare -F keep_failed >/dev/null; then
        keep_failed
    fi
    echo "$failures checks failed; pictures and logs in $artifacts${failed_artifacts:+ ($failed_artifacts)}" >&2
    exit 1
}

# Waits until the log holds the line <count> times; gives up as
# wait_for_log_count does.
await() { # <text> <count> <seconds> <what>
    wait_for_log_count "$1" "$2" "$3" || give_up "$4: no '$1' in the log"
}

# Presses the key until the log holds the line: a key given before the
# program's state takes it (a count-down still on, a frame not yet drawn)
# is lost. The pause after each press grows, so that a key that a busy
# machine is slow to take is not soon given twice. False after the time
# limit or when the program has gone.
key_until() { # <key> <text> <seconds>
    local deadline pause=10 polls
    deadline=$(deadline_in "$3")
    until log_holds "$2" 1; do
        [ $SECONDS -lt $deadline ] && ! program_gone || return 1
        xdotool key "$1"
        for ((polls = 0; polls < pause; polls++)); do
            log_holds "$2" 1 && return 0
            sleep 0.1
        done
        pause=$((pause + 10))
    done
}

. "$(dirname "${BASH_SOURCE[0]}")/places.sh"

# A window is logged before its first frame is drawn, and a click or key
# given before that frame is lost. No line tells of the frame, and a scene
# moving behind the window (a windsock, the jump player, particles) keeps the
# screen from ever being still: the scripts give it a second. In a recorded
# session the pause is also the playback's, which fires the events by the
# clock: a slower playback has that second to reach the same window.
let_window_draw() {
    sleep 1
}

click_at() { # <x> <y>
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.2
}

# Waits for the process to end and puts its exit code into $code; kills it
# after the timeout.
wait_for_exit() { # <pid> <seconds>
    local deadline
    deadline=$(deadline_in "$2")
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && kill "$1"
    wait "$1"
    code=$?
}

# The mean brightness of a picture, 0 to 1.
brightness() {
    convert "$1" -colorspace Gray -format "%[fx:mean]" info:
}

is_bright() { # <picture>
    awk -v b="$(brightness "$1")" 'BEGIN { exit !(b > 0.25) }'
}

# The pixel is of the colour, give or take a little: a picture must not only
# match another run's but also look as it should.
expect_colour() { # <picture> <x> <y> <r> <g> <b> <what>
    local rgb
    rgb=$(convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:)
    set -- "$1" "$2" "$3" "$4" "$5" "$6" "$7" $rgb
    awk -v r="$4" -v g="$5" -v b="$6" -v R="$8" -v G="$9" -v B="${10}" \
        'function d(a, b) { return a > b ? a - b : b - a } BEGIN { exit !(d(r, R) <= 12 && d(g, G) <= 12 && d(b, B) <= 12) }' ||
        fail "$7: ($2, $3) of $(basename "$1") is ($8, $9, ${10}), not ($4, $5, $6)"
}

# The number of pixels of a part of a picture that meet an -fx condition on
# their hue, saturation and lightness (r, g, b of the HSL colour space).
count_hsl() { # <picture> <geometry> <condition>
    convert "$1" -crop "$2" +repage -colorspace HSL -fx "$3" -format "%[fx:int(mean*w*h)]" info:
}

# The force-field editor logs where its view starts; it looks along -z with a
# vertical field of view of 45 degrees over the 768 rows: a point of the
# scene's plane z = 0 as a pixel of the screen.
editor_view() { grep -o "The editor's view starts at .*" ../logs/dravonkel.log | tail -1 | sed 's/.* at //; s/,/ /g'; }
scene_x() { editor_view | awk -v x="$1" '{ printf "%d", 512.5 + (x - $1) * 384 / (0.41421356 * $3) + 0.5 }'; }
scene_y() { editor_view | awk -v y="$1" '{ printf "%d", 384.5 - (y - $2) * 384 / (0.41421356 * $3) + 0.5 }'; }

# A vector attribute of a scene file's element as three numbers, blank-separated.
scene_vector() { # <file> <element> <attribute>
    tr '\n\t' '  ' <"$1" | grep -oE "<$2 [^>]*>" | head -1 | grep -oE "$3=\"[^\"]*\"" | sed -E 's/^[^"]*"//; s/"$//; s/,/ /g'
}

# The main menu over its background: sky at the top, the menu panel beside
# the buttons, grass at the bottom.
expect_main_menu() { # <picture>
    expect_colour "$1" 8 8 19 58 107 "sky"
    expect_colour "$1" 375 480 20 27 56 "menu panel"
    expect_colour "$1" 650 480 20 27 56 "menu panel"
    expect_colour "$1" 8 760 65 112 53 "grass"
}

# Whether two captures are alike: a few small things move over a paused
# level (a smoke flare, a blinking text cursor), a fade changes the whole
# picture. Alike when under 0.3 % of the pixels differ by more than 2 %.
captures_alike() { # <picture> <picture>
    local differing
    differing=$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1)
    [[ "$differing" =~ ^[0-9]+$ ]] || return 1
    [ "$differing" -lt $((1024 * 768 * 3 / 1000)) ]
}

# Keeps a picture of the screen once it is still (two captures alike) and,
# unless "dark" is given, bright: fades run on frame time, which a slow machine
# stretches. Given a part of the screen (a geometry), only that part must be
# still: a dialog over a jump whose smoke drifts close by. False after the
# time limit or once the program has gone, with the last capture kept.
capture_still() { # <picture> <seconds> [dark|bright] [geometry]
    # Scratch pictures named for this shell: scripts whose parts run at once
    # share $work, and one part's picture must not stand for another's.
    local deadline previous="$work/previous-capture.$$.png" part="${4:-}"
    deadline=$(deadline_in "$2")
    import -window root "$previous"
    while [ $SECONDS -lt $deadline ] && ! program_gone; do
        sleep 0.2
        import -window root "$1"
        if if [ -n "$part" ]; then
            convert "$previous" -crop "$part" +repage "$work/previous-part.$$.png" &&
                convert "$1" -crop "$part" +repage "$work/capture-part.$$.png" &&
                captures_alike "$work/previous-part.$$.png" "$work/capture-part.$$.png"
        else
            captures_alike "$previous" "$1"
        fi; then
            [ "${3:-}" = dark ] || is_bright "$1" && return 0
        fi
        cp "$1" "$previous"
    done
    return 1
}

# Whether the log holds a line with the text that many times; never for no text.
log_holds() { # <text> <count>
    [ -n "$1" ] && [ "$(count_log "$1")" -ge "$2" ]
}

# Retakes a picture of the screen until the check (a command, given the
# picture last) passes. Given a log line and a count, pictures are taken only
# until the log holds the line that many times: a landing's verdict is on
# show for a few seconds of wall clock, and a busy machine draws its first
# frames late. The first picture is always taken: the screen lags the log by
# a frame or more. Each picture is checked while the next is taken (two
# checks at most at a time): on a busy machine a check takes longer than a
# picture, and what shows for a few seconds must not fall between two
# pictures. The first picture that passes is kept. A picture finished after
# the line came may show what follows it: it counts if it passes, and is
# otherwise not the one kept. False, with the last picture finished before the
# line kept (the first, if none was), once that line has come, the time ran
# out or the program has gone with no picture passing.
capture_showing() { # <picture> <seconds> <ending line|""> <count> <check...>
    local picture="$1" deadline ending="$3" count="$4" taken=0 kept=1 passed checking=()
    deadline=$(deadline_in "$2")
    shift 4
    rm -f "$picture" "$picture".[0-9]*
    while :; do
        taken=$((taken + 1))
        import -window root "$picture.$taken.png" || break
        log_holds "$ending" "$count" || kept=$taken
        { "$@" "$picture.$taken.png" && touch "$picture.$taken.passed"; } &
        checking+=($!)
        if [ ${#checking[@]} -ge 2 ]; then
            wait "${checking[0]}"
            checking=("${checking[@]:1}")
        fi
        compgen -G "$picture.*.passed" >/dev/null && break
        [ $SECONDS -lt $deadline ] && ! program_gone && ! log_holds "$ending" "$count" || break
        sleep 0.1
    done
    [ ${#checking[@]} -eq 0 ] || wait "${checking[@]}"
    passed=$(compgen -G "$picture.*.passed" | sed 's/.*\.\([0-9]*\)\.passed$/\1/' | sort -n | head -1)
    if [ -n "$passed" ]; then
        mv "$picture.$passed.png" "$picture"
    elif [ -e "$picture.$kept.png" ]; then
        mv "$picture.$kept.png" "$picture"
    fi
    rm -f "$picture".[0-9]*
    [ -n "$passed" ]
}

# Keeps the program's own picture of its window (the screenshot key, taken in
# the frame that reads it) once one passes the check, pressing the key again
# in a later frame, at most five times, until then or until the log holds the
# ending line <count> times: a view on show for a few seconds of the game's
# time may last fewer frames on a busy machine than a picture of the screen
# takes. The key may come before the view's first frame is drawn. The last
# picture taken before the ending line is kept when none passes: a key given
# just before that line may be read after it, and its picture shows what
# follows the view.
program_picture_showing() { # <picture> <ending line|""> <count> <check...>
    local picture="$1" ending="$2" count="$3" shot taken ended
    shift 3
    taken=$(count_log "ScreenShot is taken: ")
    for shot in 1 2 3 4 5; do
        log_holds "$ending" "$count" && return 1
        xdotool key F12
        wait_for_log_count "ScreenShot is taken: " $((taken + shot)) 20 || return 1
        if [ -n "$ending" ]; then
            ended=$(grep -nF -- "$ending" $log | sed -n "${count}p" | cut -d: -f1)
            [ -n "$ended" ] && [ "$ended" -lt "$(grep -nF "ScreenShot is taken: " $log | tail -1 | cut -d: -f1)" ] &&
                return 1
        fi
        cp "$(grep -oE "ScreenShot is taken: .*" $log | tail -1 | sed 's/ScreenShot is taken: //')" "$picture" ||
            return 1
        "$@" "$picture" && return 0
    done
    return 1
}

# The falling jumper in the middle of the picture (its grey, red and deep blue,
# none of them the sky's or the grass's), and the cyan of the particles'
# trails anywhere (the sky is bluer, the grass green, the HUD's labels blue):
# a busy machine draws few frames of the fall, and their trails may all lie
# low in the picture.
shows_flight() { # <picture>
    local jumper trails
    jumper=$(count_hsl "$1" 80x80+472+335 "(g<0.12 && b<0.5) || (g>0.5 && (r<0.05 || r>0.95)) || (g>0.75 && r>0.6 && r<0.7 && b<0.7)")
    # Hue 0.47 to 0.53, saturation and lightness above 0.6, channel by channel (-fx is slow on a whole picture).
    trails=$(convert "$1" -colorspace HSL -separate \
        \( -clone 0 -threshold 47% \) \( -clone 0 -threshold 53% -negate \) \( -clone 1 -threshold 60% \) \
        \( -clone 2 -threshold 60% \) -delete 0-2 -evaluate-sequence min -format "%[fx:int(mean*w*h)]" info:)
    [ "${jumper:-0}" -ge 150 ] && [ "${trails:-0}" -ge 300 ]
}

# Brings the program's own pointer (moved by the relative motion of the X
# pointer, held inside the window) to the corner with the X pointer: a move far
# right and down, then one to the corner in a later frame. The cursor's white
# fill at (3, 8) shows it there; a frame slower than the pause is met by a
# longer pause. False when it does not come. Needed after every start and
# whenever the program put its pointer in the middle again.
pointer_to_corner() {
    local pause white
    for pause in 0.2 0.5 1 2; do
        xdotool mousemove 1023 767
        sleep $pause
        xdotool mousemove 0 0
        sleep $pause
        import -window root "$work/corner.$$.png"
        white=$(convert "$work/corner.$$.png" -format "%[fx:int(255*p{3,8}.r)]" info: 2>/dev/null)
        [ "${white:-0}" -ge 240 ] && return 0
    done
    return 1
}

# Clicks where the program's own pointer lands at (x, y): it follows the X
# pointer's relative motion held inside the window, so a sweep to the bottom
# right and back to the top left corner puts it at (0, 0) whatever came
# before. Each move in a frame of its own. Button 1 by default.
click_program_at() { # <x> <y> [button]
    program_pointer_to "$1" "$2"
    xdotool click "${3:-1}"
    sleep 0.2
}

# Clicks at (x, y) as click_program_at does until the log holds one more line
# with the text than before: on a machine so busy that a frame outlasts the
# sweep's pauses, the sweep's moves fall into one frame and the pointer
# misses. Each try after the first sees the pointer reach the corner first.
# Only for a click whose line comes at once and whose second click, if the
# first was taken after all, lands where it does no harm. False after three
# tries or when the program has gone.
click_program_until() { # <x> <y> <text> <seconds a try>
    local before try
    before=$(count_log "$3")
    for try in 1 2 3; do
        click_program_at "$1" "$2"
        wait_for_log_count "$3" $((before + 1)) "$4" && return 0
        program_gone && return 1
        echo "  (a click at $1, $2 brought no '$3'; given again)" >&2
        pointer_seen_for=""
    done
    return 1
}

# Drags with the program's own pointer from one place to another: brought to
# the first as click_program_at does, the button held while it moves in steps,
# each in a frame of its own.
drag_program() { # <x> <y> <to x> <to y>
    local step
    program_pointer_to "$1" "$2"
    xdotool mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
}

# Brings the program's own pointer to (x, y) as click_program_at does. Moves
# that fall into one frame count as one: a menu is logged before its first
# frame, which a busy machine draws seconds later, so after each start the
# first sweep is seen to reach the corner (pointer_to_corner). Later ones
# stay short: a longer rest at the corner moved the force-field editor's
# drags off their marks.
pointer_seen_for=""
program_pointer_to() { # <x> <y>
    if [ "$pointer_seen_for" = "${pid:-}" ] || ! pointer_to_corner; then
        xdotool mousemove 1023 767
        sleep 0.3
        xdotool mousemove 0 0
        sleep 0.3
    fi
    pointer_seen_for="${pid:-}"
    xdotool mousemove "$1" "$2"
    sleep 0.3
}

# The help shown before a first jump, closed once its window is drawn; the
# jump's input mode follows the click at once, and a click given again while
# the help stands lands on it.
close_first_help() { # <seconds for the help>
    wait_for_log "Displaying wndHelp" "$1" || { fail "no help before the first jump"; return 1; }
    let_window_draw
    click_program_until $help_close "Restored input mode: " 4 || { fail "the help did not close"; return 1; }
}

# The Jump of the drop-zone menu: the level's loader follows the click at
# once, and a click given again lands on the loading screen.
click_jump() {
    click_program_until $dz_jump "Using Mod: Drop zone loader" 4
}

# The jump log's Change DZ over a landed jump: the level is left in the
# click's own frame. A second click is given only when none of it came, for
# on the drop-zone menu that follows the same place is its Jump.
click_change_dz() {
    click_program_until $statistics_done "Done using Mod: Overlays" 8
}

# The help shown before a first jump closed, then the count-down: the jump
# waits at the door or at the scene's start. The count-down ("Ready", "Set",
# "Go!", about 3 s) logs no end and a key in it is lost, so most of it is let
# pass; the keys that follow are given again until their state comes anyway.
close_help_for_jump() { # <seconds for the help> <seconds for the jump's start>
    close_first_help "$1" || return 1
    wait_for_log "Restored input mode: ExitPlane" "$2" || { fail "the jump did not start"; return 1; }
    sleep 4
}

# The end of a recorded session: the program's exit within 20 s, its log as
# record.log and the recording kept; $recording_seconds says how long it took
# from $recording_start, which a playback may take again.
end_recording() { # <recording> <its name among the artifacts>
    wait_for_exit $pid 20
    expect_code 0 $code "record"
    recording_seconds=$((SECONDS - recording_start))
    cp $log "$artifacts/record.log"
    cp "$1" "$artifacts/$2" 2>/dev/null || fail "record: no recording written"
}

# The end of the recording's playback: it takes as long as the recorded
# session, and a slow machine took its time then too. Its log as replay.log.
end_playback() {
    wait_for_exit $pid $((recording_seconds + 60))
    expect_code 0 $code "replay"
    cp $log "$artifacts/replay.log"
}

# A run tree of the shipped configuration: a fresh conf/ (no settings, no
# video file) with the built data/ and program linked.
make_shipped_run_tree() { # <run tree> <folder>
    mkdir -p "$2/bin" "$2/logs" "$2/profiles"
    cp -r "$1/conf" "$2/conf"
    rm -f "$2/conf/settings.xml" "$2/conf/graphics.cfg"
    ln -s "$1/data" "$2/data"
    ln -s "$1/bin/dravonkel" "$2/bin/dravonkel"
}

# A script's start over: the shipped run tree made afresh in $work and an
# empty artifact folder, both paths made absolute. Sound goes to OpenAL's
# null output where the machine has no card.
start_over_in_shipped_run_tree() {
    [ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
    rm -rf "$work" "$artifacts"
    mkdir -p "$artifacts"
    make_shipped_run_tree "$run" "$work"
    work="$(cd "$work" && pwd)"
    artifacts="$(cd "$artifacts" && pwd)"
}

# The program's log, as the name given, and the profiles, kept in the
# artifact folder; called from the run tree's bin/.
keep_log_and_profiles() { # <log's name>
    [ -e $log ] && cp $log "$artifacts/$1"
    [ -d ../profiles ] && cp -r ../profiles "$artifacts/profiles"
}

# A run tree of its own for an edition: a fresh conf/ with the edition set,
# the built data/ linked entry by entry, except the folders named, which are
# copied, so that files the program writes there stay in the work folder.
make_run_tree() { # <run tree> <folder> <edition> [copied data folder...]
    local source="$1" folder="$2" edition="$3" entry
    shift 3
    mkdir -p "$folder/bin" "$folder/logs" "$folder/profiles" "$folder/data"
    cp -r "$source/conf" "$folder/conf"
    rm -f "$folder/conf/settings.xml" "$folder/conf/graphics.cfg"
    sed -i "s/<Application Edition=\"[A-Za-z]*\"/<Application Edition=\"$edition\"/" "$folder/conf/conf.xml"
    for entry in "$source/data"/*; do
        if printf '%s\n' "$@" | grep -qxF "$(basename "$entry")"; then
            cp -r "$entry" "$folder/data/"
        else
            ln -s "$entry" "$folder/data/"
        fi
    done
    ln -s "$source/bin/dravonkel" "$folder/bin/dravonkel"
}

# The digital altimeter in the head-up display of a 1024x768 screen, at the
# lower left ("AltimeterOverlay/Panel" of data/gfx/general/HUD.overlay): its
# pale green figures on the dark panel. An empty or black panel, or one
# without figures, fails.
expect_altimeter_readout() { # <picture> <what>
    local counts dark figures
    counts=$(convert "$1" -crop 205x207+20+538 +repage -depth 8 txt:- | awk '
        NR > 1 {
            gsub(/[()]/, "", $2); split($2, c, ",")
            if (c[1] < 40 && c[2] < 40 && c[3] < 40) dark++
            if (c[2] > 150 && c[2] > c[1] + 60 && c[2] > c[3] + 40) figures++
        }
        END { printf "%d %d\n", dark, figures }')
    read -r dark figures <<<"$counts"
    [ "${dark:-0}" -ge 20000 ] || fail "$2: the altimeter's panel is not on screen ($dark dark pixels in it)"
    [ "${figures:-0}" -ge 300 ] || fail "$2: the altimeter shows no figures ($figures figure pixels in its panel)"
}

# Whether the head-up display's blue panel of a hand's control is shown at
# (x, y) of a 1024x768 screen ("InputType" of data/gfx/general/HUD.overlay).
control_panel_shown() { # <picture> <x> <y>
    [ "$(convert "$1" -crop 14x14+$2+$3 +repage -format \
        "%[fx:(mean.b > 0.45 && mean.b > mean.r + 0.25 && mean.b > mean.g + 0.12) ? 1 : 0]" info:)" = 1 ]
}

# The panels' rows (rear risers, front risers, brakes) and the two hands' columns.
control_rows="rear:628 front:659 brakes:689"
control_columns="312 568"

# Whether the display names any control for either hand.
any_hand_control_shown() { # <picture>
    local row left
    for row in $control_rows; do
        for left in $control_columns; do
            control_panel_shown "$1" "$left" "${row#*:}" && return 0
        done
    done
    return 1
}

# Which control the display names for each hand: the panel of the rear
# risers, the front risers or the brakes (toggles) is shown on both sides, the
# other two are not.
expect_hand_controls() { # <picture> <rear|front|brakes> <what>
    local row left
    for row in $control_rows; do
        for left in $control_columns; do
            if [ "${row%%:*}" = "$2" ]; then
                control_panel_shown "$1" "$left" "${row#*:}" ||
                    fail "$3: the $2 panel is not shown at ($left, ${row#*:})"
            elif control_panel_shown "$1" "$left" "${row#*:}"; then
                fail "$3: the ${row%%:*} panel is shown at ($left, ${row#*:}), not only the $2"
            fi
        done
    done
}

# Whether the words of the control shown for each hand lie within its blue
# panel: the longest, "RIGHT FRONT RISERS", ran past a narrower panel's ends.
expect_control_words_inside() { # <picture> <rear|front|brakes> <what>
    local row top half band words panel
    for row in $control_rows; do
        [ "${row%%:*}" = "$2" ] && top=$((${row#*:} - 6))
    done
    for half in 0 512; do
        band="512x27+$half+$top"
        words=$(convert "$1" -crop "$band" +repage -fx "(r > 0.85 && g > 0.85 && b > 0.85) ? 1 : 0" \
            -trim -format "%X %w" info: 2>/dev/null)
        panel=$(convert "$1" -crop "$band" +repage -fx "(b > 0.45 && b > r + 0.25 && b > g + 0.12) ? 1 : 0" \
            -trim -format "%X %w" info: 2>/dev/null)
        # shellcheck disable=SC2086
        awk -v w="$words" -v p="$panel" 'BEGIN {
            split(w, a, " "); split(p, b, " ")
            exit !(a[2] > 20 && a[1] + 0 >= b[1] + 0 && a[1] + a[2] <= b[1] + b[2])
        }' || fail "$3: the $2 control's words (x, width: ${words:-none}) run past their panel (${panel:-none}) at x $half"
    done
}

# Pictures of the level: how much of a picture is of a kind, the instruments
# at the bottom and on the right left out. The share of near-black pixels (the
# world's edge shows black), of grass and crops (green over red and blue),
# and the number of pixels of the jumper's blue suit.
# The digital altimeter's panel at the lower left is dark by design: left out.
# Worked channel by channel: -fx takes seconds a picture, and a busy machine
# checked a held key's view twice in a minute. After -separate, images 0, 1
# and 2 are red, green and blue; "A - B > 0" is A, then B, composed
# minus_src (or B, then A, composed minus_dst: -evaluate works on every image
# of its list) and thresholded at 0. Each condition is a mask of its own, met
# where all masks are (their minimum).
share_black() { # <picture>: r, g and b under 0.06
    convert "$1" -alpha off -fill white -draw "rectangle 20,538 224,744" -separate \
        -evaluate-sequence max -threshold 6% -negate -format '%[fx:mean]' info:
}
share_ground() { # <picture>: g over r, over b and over 0.25
    convert "$1" -alpha off -separate \
        \( -clone 1 -clone 0 -compose minus_src -composite -threshold 0 \) \
        \( -clone 1 -clone 2 -compose minus_src -composite -threshold 0 \) \
        \( -clone 1 -threshold 25% \) -delete 0-2 -evaluate-sequence min -format '%[fx:mean]' info:
}
jumper_pixels() { # <picture>: b over 0.25, r under 0.2 b, g under 0.5 b
    convert "$1" -alpha off -fill black -draw "rectangle 945,420 1023,767" -draw "rectangle 0,680 1023,767" -separate \
        \( -clone 2 -threshold 25% \) \
        \( -clone 2 -evaluate multiply 0.2 -clone 0 -compose minus_src -composite -threshold 0 \) \
        \( -clone 2 -evaluate multiply 0.5 -clone 1 -compose minus_src -composite -threshold 0 \) \
        -delete 0-2 -evaluate-sequence min -format '%[fx:int(mean * w * h)]' info:
}
# The share of the canopy's fabric (its red and yellow cells), the instruments
# left out as for the suit.
share_canopy() { # <picture>: r over 0.5, b under 0.3 r, g under 0.35 r or over 0.6 r
    convert "$1" -alpha off -fill black -draw "rectangle 945,420 1023,767" -draw "rectangle 0,680 1023,767" -separate \
        \( -clone 0 -threshold 50% \) \
        \( -clone 0 -evaluate multiply 0.3 -clone 2 -compose minus_src -composite -threshold 0 \) \
        \( -clone 0 -evaluate multiply 0.35 -clone 1 -compose minus_src -composite -threshold 0 \) \
        \( -clone 0 -evaluate multiply 0.6 -clone 1 -compose minus_dst -composite -threshold 0 \) \
        -delete 0-2 \( -clone 2,3 -evaluate-sequence max \) -delete 2,3 -evaluate-sequence min -format '%[fx:mean]' info:
}
# A view of the level from the air, not of the world's edge: ground in the
# lower part at least, and no black band where the terrain ends.
expect_level_view() { # <picture> <what>
    awk -v g="$(share_ground "$1")" 'BEGIN { exit !(g > 0.2) }' || fail "$2: hardly any ground ($(basename "$1"))"
    awk -v k="$(share_black "$1")" 'BEGIN { exit !(k < 0.01) }' ||
        fail "$2: black where the world ends ($(basename "$1"): $(share_black "$1") of it)"
}

# The jumper is in the picture: his suit, a few hundred pixels at least.
shows_jumper() { # <picture>
    local pixels
    pixels=$(jumper_pixels "$1")
    [ "${pixels:-0}" -ge 300 ]
}
expect_jumper() { # <picture> <what>
    shows_jumper "$1" || fail "$2: the jumper is not in $(basename "$1") ($(jumper_pixels "$1") pixels of his suit)"
}

# How many of the picture's 64 x 64 squares hold the trajectory's first
# colour, red with no green or blue (a drawn path crosses many, a spot one or
# two): the path is lit, pure red in the sun and down to rgb(115,0,0) on its
# shaded side, while the canopy's red cells and the smoke carry some green.
trajectory_squares() { # <picture>
    convert "$1" -alpha off -separate \( -clone 0 -threshold 30% \) \( -clone 1 -negate -threshold 95% \) \
        \( -clone 2 -negate -threshold 95% \) -delete 0-2 -evaluate-sequence min \
        -scale 16x12! -threshold 0 -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# A path of the trajectory's first colour across the picture.
shows_trajectory() { # <picture>
    local squares
    squares=$(trajectory_squares "$1")
    [ "${squares:-0}" -ge 6 ]
}
expect_trajectory() { # <picture> <what>
    shows_trajectory "$1" ||
        fail "$2: no trajectory along $(basename "$1") (its colour in $(trajectory_squares "$1") squares)"
}

# The second of the day a log first names the text at.
logged_at() { # <log> <text>
    grep -F -m1 -- "$2" "$1" | awk -F '[: ]' '{ print $1 * 3600 + $2 * 60 + $3 }'
}

# Seconds from the self-tester's start (recording or playing) to the text's
# first line in a log; nothing where either is missing.
seconds_after_tester() { # <log> <text>
    local from to
    from=$(logged_at "$1" "CSelfTester: ")
    to=$(logged_at "$1" "$2")
    [ -n "$from" ] && [ -n "$to" ] && echo $(((to - from + 86400) % 86400))
}
