#!/usr/bin/env bash
# Damaged files given to the real program under a virtual screen, driven by xdotool:
#   damaged.sh <run tree> <work folder> <artifact folder>
# Each case starts the program on a run tree of its own with one kind of
# damage, as a user would from a launcher that shows no standard error: it
# must start, say what is wrong in a message box that is seen, set damaged
# files aside as <name>.bad and keep what it cannot read as it was. Cases:
# no screen to open; a saved choice that turns off the fixed pipeline the
# program draws with (overridden, no box); damaged presets and equipment, a
# profile with a jump it cannot read and a presets save that was cut off; a
# jump cut off as it was added to the profile; a drop zone that cannot be
# read; a drop zone without terrain; a jump whose path cannot be written (the
# box over the jump log, the reason whole on the jump player's screen); a
# landing table without crash rows; in the force-field edition a damaged
# template and its folder gone, a scene save that was cut off, a scene whose
# start is no number and one without a target, edited, one whose boundaries
# enclose no area, flown; settings and bindings that cannot be used; a
# configuration that cannot be read (the desktop's box); files a jump needs
# (the landing table, the drop zone's places, its tiles) cut or holding values
# of no use; equipment whose lines or canopy cannot be made; a preset
# the menu cannot take (named in a box) and a profile jump that ends nowhere,
# neither written back; a recording of unusable times and a crash (the
# desktop's box each); trees, an orientation and a fog of unusable numbers;
# the force-field contact table cut, emptied or of another root; values a
# user can mistype in the graphics settings (a video mode the screen cannot
# have), bindings, presets and profile; settings values a user can mistype
# and a second program on the run tree; scenes and drop zones that name a
# device, a pipe or a file out of the data folder, and the signals that end
# the program while such a zone loads; pipes, devices, links and files too
# large in a file's place. Keeps a picture of each message box
# and each log in the artifact folder.
# Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"

# A message box in the middle of the screen, in front of every screen: its
# title bar, its panel and the text in it.
expect_message_box() { # <picture> <what>
    local text
    expect_colour "$1" 400 277 53 63 69 "$2: the box's title bar"
    expect_colour "$1" 300 440 20 27 56 "$2: the box's panel"
    text=$(convert "$1" -crop 420x130+300+300 -colorspace Gray -threshold 70% -format "%[fx:int(mean*w*h)]" info:)
    [ "${text:-0}" -ge 300 ] || fail "$2: no text in the box (${text:-0} bright pixels)"
}

# A box of the desktop's (xmessage) titled <title>: its light face with dark
# text in the middle of the screen. Kept as a picture, then closed.
expect_desktop_box() { # <title regex> <picture name> <what>
    local box face letters
    box=$(timeout $((10 * slowness)) xdotool search --sync --name "$1" 2>/dev/null | head -1)
    if [ -z "$box" ]; then
        fail "$3: no box on the desktop"
        return
    fi
    sleep 0.5
    import -window root "$artifacts/$2.png"
    face=$(count_hsl "$artifacts/$2.png" 300x60+362+354 "b>0.7")
    letters=$(count_hsl "$artifacts/$2.png" 300x60+362+354 "b<0.3")
    [ "${face:-0}" -ge 5000 ] || fail "$3: no box in the picture (${face:-0} light pixels)"
    [ "${letters:-0}" -ge 100 ] || fail "$3: no text in the box (${letters:-0} dark pixels)"
    xdotool windowkill "$box"
}

# A run tree of its own in $work/<name>, entered at its bin/.
tree() { # <name> <edition> [copied data folder...]
    local name="$1"
    shift
    make_run_tree "$run" "$work/$name" "$@"
    cd "$work/$name/bin" || exit 1
}

# Starts the program at the main menu; false when the menus do not come up.
start() {
    ./dravonkel --StartState MainMenu 2>stderr.txt &
    pid=$!
    wait_for_log "Entering Menu mode" 40
}

# Ends it as closing the window does, with SIGTERM; the exit code goes to $code.
stop() { # <what>
    kill -TERM "$pid" 2>/dev/null
    wait_for_exit "$pid" 20
    expect_code 0 "$code" "$1: the end"
    cp "$log" "$artifacts/$1.log"
}

# Waits for the run's <count>th message box and keeps its picture once the
# screen is still.
shows_box() { # <count> <picture name> <what>
    local count="$1"
    shift
    wait_for_log_count "Displaying wndMessageBox" "$count" 20 || fail "$2: no message box"
    sleep 0.5
    capture_still "$artifacts/$1.png" 20 dark || fail "$2: the screen did not settle"
    expect_message_box "$artifacts/$1.png" "$2"
}

# The centre message's letters (light yellow) in a part of a picture.
message_pixels() { # <picture> <geometry>
    convert "$1" -crop "$2" +repage -fx "r>0.9 && g>0.75 && b<0.8" -format "%[fx:int(mean*w*h)]" info:
}
centre_message_shown() { # <picture>
    [ "$(message_pixels "$1" 920x60+52+232)" -ge 500 ]
}
# Shown, and nothing of it at the screen's sides.
centre_message_whole() { # <picture>
    centre_message_shown "$1" && [ "$(message_pixels "$1" 40x110+0+225)" -eq 0 ] &&
        [ "$(message_pixels "$1" 40x110+984+225)" -eq 0 ]
}

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

# From the main menu, the first jump of the run tree's profile, landed and
# recorded (the Skorvel editions start it under the canopy).
land_first_jump() {
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
    let_window_draw
    click_jump || fail "$what: the Jump was not taken"
    close_first_help 60
    wait_for_log "Jump 1 is added to profile default" 120 || fail "$what: the jump was not recorded"
}

# Files a jump needs, a crash and failures before the first window.
part_jumps() {
    # --- Files a jump needs, damaged: the file is named first, with the reason -------
    # <name>|<file to spoil>|<sed script>|<the box's first line in the log>|<a line after it>
    jump_refused() {
        local name="$1" file="$2" script="$3" first="$4" reason="$5" what
        what="$name: $file"
        tree "$name" SkorvelPersonal Skorvel
        sed -i "$script" "$file"
        start || fail "$what: no main menu"
        click_program_at $main_start # Start a jump
        wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
        let_window_draw
        click_program_at $dz_jump # Jump
        shows_box 1 "$name" "$what"
        expect_line "$log" "$first" "$what: the file first"
        expect_line "$log" "$reason" "$what: the reason"
        stop "$name"
        grep -q "CFreeFallState" "$artifacts/$name.log" && fail "$what: a jump was flown"
    }
    while IFS='|' read -r name file script first reason; do
        jump_refused "$name" "$file" "$script" "$first" "$reason"
    done <<'CASES'
collision-cut|../conf/collision.conf|10,$d|failed: The file \.\./conf/collision\.conf cannot be used \(line [0-9]+, char [0-9]+: |^so Home Field cannot be loaded\.$
collision-max-lean|../conf/collision.conf|s/MaxLean="[^"]*"/MaxLean="nan, nan, nan"/|failed: The file \.\./conf/collision\.conf cannot be used \(Collision "MaxLean" is 'nan, nan, nan'; it must be 3 numbers\),$|^so Home Field cannot be loaded\.$
collision-max-velocity|../conf/collision.conf|0,/MaxVelocity="[^"]*"/s//MaxVelocity="1e39, abc"/|failed: The file \.\./conf/collision\.conf cannot be used \(.*"MaxVelocity" is '1e39, abc'; it must be 2 numbers of at least 0\),$|^so Home Field cannot be loaded\.$
collision-max-speed|../conf/collision.conf|0,/MaxSpeed="[^"]*"/s//MaxSpeed="nan"/|failed: The file \.\./conf/collision\.conf cannot be used \(.*"MaxSpeed" is 'nan'; it must be a number of at least 0\),$|^so Home Field cannot be loaded\.$
target-position|../data/Skorvel/HomeField.dz|s/Position="150,0,50"/Position="1e39,nan,-1e39"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|"Position" is '1e39,nan,-1e39'; it must be three numbers of at most 1000000 in size$
camera-position|../data/Skorvel/HomeField.dz|s/<Camera Pos="[^"]*"/<Camera Pos="1e30,0,0"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|"Pos" is '1e30,0,0'; it must be three numbers of at most 1000000 in size$
simulated-object|../data/Skorvel/HomeField.dz|s/Position="125,0,38"/Position="abc"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|"Position" is 'abc'; it must be three numbers of at most 1000000 in size$
tree-position|../data/Skorvel/HomeField.dz|s/<Tree Pos="-60,-8.20476,160"/<Tree Pos="nan,0,0"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|Tree "Pos" is 'nan,0,0'; it must be three numbers of at most 1000000 in size$
tree-scale|../data/Skorvel/HomeField.dz|0,/Scale="1.1, 1.1, 1.1"/s//Scale="1e39, 1, 1"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|Tree "Scale" is '1e39, 1, 1'; it must be three numbers above 0 and of at most 1000$
object-orientation|../data/Skorvel/HomeField.dz|0,/Orientation="1, 0, 0, 0"/s//Orientation="nan, 0, 0, 0"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|"Orientation" is 'nan, 0, 0, 0'; it must be four numbers, not all 0$
fog-density|../data/Skorvel/HomeField.dz|s/Density="0.0006"/Density="1e39"/|failed: Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$|Fog "Density" is '1e39'; it must be a number of at most 1000000 in size$
materials-friction|../conf/materials.conf|s/<Material Name="Grass" Restitution="0.05" StaticFriction="0.7"/<Material Name="Grass" Restitution="0.05" StaticFriction="-1"/|failed: The file \.\./conf/materials\.conf cannot be used \(|"StaticFriction" is '-1'; it must be a number from 0 to 100\)$
tiles-cut|../data/Skorvel/HomeField/HomeField.tiles|3,$d|failed: The file .*HomeField\.tiles cannot be used \(line [0-9]+, char [0-9]+: |^so Home Field cannot be loaded\.$
CASES

    # --- No screen to open -------------------------------------------------------------
    # The render system's plugin cannot start: the program ends with its error,
    # not a crash of its own.
    what="no screen"
    tree no-screen SkorvelPersonal
    screenless=77 # a display no server holds
    while [ -e "/tmp/.X$screenless-lock" ] || [ -e "/tmp/.X11-unix/X$screenless" ]; do
        screenless=$((screenless + 1))
    done
    DISPLAY=:$screenless ./dravonkel --StartState MainMenu 2>stderr.txt &
    pid=$!
    wait_for_exit "$pid" 30
    expect_code 233 "$code" "$what: the end"
    expect_line "$log" "Error: Exception: Renderer Creation: .*open X display :$screenless" "$what: the log"
    ! grep -q "Program has crashed" "$log" || fail "$what: reported as a crash"
    [ ! -e ./*.dmp ] || fail "$what: a crash dump"
    cp "$log" "$artifacts/no-screen.log"

    # --- A saved choice the program cannot draw with --------------------------------
    what="fixed pipeline off"
    tree fixed-pipeline SkorvelPersonal
    printf 'Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nFixed Pipeline Enabled=No\nFull Screen=No\nVideo Mode=1024 x 768\n' \
        >../conf/graphics.cfg
    start || fail "$what: no main menu"
    stop fixed-pipeline
    expect_line "$log" "Fixed function pipeline: yes" "$what: the configuration's own choice"

    # --- A failure before the first window ------------------------------------------
    # The program cannot go on without its configuration: a box on the desktop says
    # so and names the file, and stays when the program has ended.
    what="damaged configuration"
    tree configuration SkorvelPersonal
    printf '<sds><Application Edition="SkorvelPersonal">\n<Rules' >../conf/conf.xml
    ./dravonkel --StartState MainMenu 2>stderr.txt
    expect_code 233 $? "$what (1001)"
    expect_desktop_box "^Error$" configuration "$what"
    expect_line stderr.txt "^Could not load \.\./conf/conf\.xml$" "$what: the file"
    expect_line "$log" "Error at file .*conf\.xml, line 2, char [0-9]+\. Message: " "$what: the log says why"
    cp "$log" "$artifacts/configuration.log"

    # A recording to play whose events cannot be played: refused before the window
    # opens, naming the file, the event and its value.
    what="recording of unusable times"
    tree recording SkorvelPersonal
    printf '<RecordedEvents><Analog/><Discrete><Event Time="nan" Source="0" Id="100" Key="1" Char="0"/></Discrete></RecordedEvents>' \
        >events.xml
    ./dravonkel --StartState MainMenu --PlayEvents events.xml 2>stderr.txt
    expect_code 233 $? "$what (1001)"
    expect_desktop_box "^Error$" recording "$what"
    expect_line "$log" "The file events\.xml cannot be used \(RecordedEvents->Discrete->Event 1 \"Time\" is 'nan'; it must be a number from 0 to 86400\),$" "$what: the log"
    [ "$(grep -c "Entering Menu mode" "$log")" -eq 0 ] || fail "$what: the menus came up"
    cp "$log" "$artifacts/recording.log"

    # --- A crash leaves a box on the desktop ------------------------------------------
    # With the window up or gone, a fatal signal must not end the program without
    # a word: the box names the log.
    what="crash"
    tree crash SkorvelPersonal
    start || fail "$what: no main menu"
    # At the menu, not in the middle of its log lines: a crash that leaves the log
    # hung is the core tests' case.
    sleep 2
    kill -SEGV "$pid"
    wait_for_exit "$pid" 20
    expect_desktop_box "^Program stopped$" crash "$what"
    expect_line "$log" "Program has crashed\." "$what: the log"
    [ -e ./*.dmp ] || fail "$what: no diagnostic file"
}

# Files read at the start.
part_starts() {
    # --- Settings and bindings that cannot be used --------------------------------
    # Each is set aside as <name>.bad, the program starts without it and says so.
    laughs='<!DOCTYPE Settings [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
    laughs+='<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">'
    laughs+='<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">'
    laughs+='<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;"><!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">]><Settings Profile="&h;"/>'
    long_name=$(printf 'n%.0s' $(seq 5000))
    # <name>|<file>|<text>|<what the log says of it>
    while IFS='|' read -r name file text reason; do
        what="$file: $name"
        tree "$name" SkorvelPersonal
        printf '%s' "$text" >"../conf/$file"
        cp "../conf/$file" expected
        start || fail "$what: no main menu"
        shows_box 1 "$name" "$what"
        expect_line "$log" "Warning: The file \.\./conf/$file cannot be used \($reason" "$what: the log"
        expect_line "$log" "It is kept as \.\./conf/$file\.bad for you to mend\." "$what: the log"
        stop "$name"
        cmp -s expected "../conf/$file.bad" || fail "$what: not set aside as $file.bad"
    done <<CASES
settings-cut|settings.xml|<Settings Profile="default"><Graphics UseSh|line 1, char [0-9]+: 
settings-external-entity|settings.xml|<!DOCTYPE Settings [<!ENTITY e SYSTEM "/etc/hostname">]><Settings Profile="&e;"/>|line 1, char [0-9]+: 
settings-entity-blow-up|settings.xml|$laughs|line 1, char [0-9]+: 
settings-long-profile|settings.xml|<Settings Profile="$long_name"/>|the profile it names cannot be used: it is longer than 243 bytes\)
bindings-cut|bindings.xml|<InputBindings><Mode Name="Glo|line 1, char [0-9]+: 
bindings-empty|bindings.xml||line 1, char 1: 
bindings-wrong-root|bindings.xml|<Bindings><Mode Name="Global"/></Bindings>|its document element is not "InputBindings"\)
CASES

    # --- Values a user can mistype in the bindings, graphics, presets and profile ---
    # One bad value costs only itself: the program starts to the menu with a box
    # naming it and what is used in its place, and the file stays as it was.
    # <name>|<file>|<sed script>|<the value's line in the log>
    while IFS='|' read -r name file script line; do
        what="$name: $file"
        tree "$name" SkorvelPersonal
        if [ "$file" = ../conf/graphics.cfg ]; then
            printf 'Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nFull Screen=No\nVideo Mode=1024 x 768\n' >"$file"
        elif [ "$file" = ../profiles/default/default.profile ]; then
            mkdir -p ../profiles/default
            echo '<Profile Name="default" Path="x"><Jump Number="1" Location="Home Field" DataFile="J" StartPos="1,2,3" FinishPos="1,2,3" /></Profile>' >"$file"
        fi
        sed -i "$script" "$file"
        before=$(md5sum <"$file")
        start || fail "$what: no main menu"
        shows_box 1 "$name" "$what"
        expect_line "$log" "$line" "$what: the log"
        stop "$name"
        [ "$before" = "$(md5sum <"$file")" ] || fail "$what: the file was written over"
        [ ! -e "$file.bad" ] || fail "$what: the whole file was set aside"
    done <<'CASES'
video-mode-huge|../conf/graphics.cfg|s/^Video Mode=.*/Video Mode=99999 x 99999/|^\[OpenGL Rendering Subsystem\] Video Mode was '99999 x 99999', not one the render system offers; '.*' is used\.$
video-mode-none|../conf/graphics.cfg|s/^Video Mode=.*/Video Mode=0 x 0/|^\[OpenGL Rendering Subsystem\] Video Mode was '0 x 0', not one the render system offers; '.*' is used\.$
video-mode-empty|../conf/graphics.cfg|s/^Video Mode=.*/Video Mode=/|^\[OpenGL Rendering Subsystem\] Video Mode was empty; '.*' is used\.$
render-system|../conf/graphics.cfg|1s/=.*/=Gone/|^Render System was 'Gone', not a render system that is loaded; the default is used\.$
bindings-repeat|../conf/bindings.xml|s/<Binding Name="pause" Seq="\([^"]*\)"/<Binding Name="pause" Seq="\1" AllowRepeat="maybe"/|^Binding "pause" in mode Global AllowRepeat was 'maybe', neither 1 nor 0; 0 is used\.$
bindings-event|../conf/bindings.xml|s/<Binding Name="switch_fps"/<Binding Name="switch_fsp"/|^Binding "switch_fsp" in mode Global: the program has no event of that name; the binding is left out\.$
bindings-seq|../conf/bindings.xml|s/<Binding Name="switch_hud" Seq="F2"/<Binding Name="switch_hud"/|^Binding "switch_hud" in mode Global has no Seq; it is left out\.$
presets-name|../conf/presets.xml|s/<Preset Name="Random wind">/<Preset>/|^Preset 2 has no Name; it is left out\.$
profile-finish|../profiles/default/default.profile|s/ FinishPos="[^"]*"//|Profile \.\./profiles/default/default\.profile, jump 1: FinishPos '' cannot be read; kept as it is$
profile-number|../profiles/default/default.profile|s/Number="1"/Number="-1"/|Profile \.\./profiles/default/default\.profile, jump 1: Number '-1' cannot be read; kept as it is$
CASES

    # --- Equipment whose lines cannot be made, a canopy missing -----------------------
    while IFS='|' read -r name script reason; do
        what="equipment: $name"
        tree "$name" SkorvelPersonal
        sed -i "$script" ../conf/equipment.xml
        start || fail "$what: no main menu"
        shows_box 1 "$name" "$what"
        expect_line "$log" "Warning: The file \.\./conf/equipment\.xml cannot be used \($reason" "$what: the log"
        stop "$name"
        [ -s ../conf/equipment.xml.bad ] || fail "$what: no equipment.xml.bad"
    done <<'CASES'
equipment-lines|s/AttachmentsPerSide="5"/AttachmentsPerSide="1000000"/|.*"AttachmentsPerSide" is '1000000'; it must be a count from 1 to [0-9]+
equipment-no-canopy|/<Canopy Name=/,/<\/Canopy>/d|it has no "Canopy"\)
equipment-speed|s/DeploySpeed="[^"]*"/DeploySpeed="nan"/|.*"DeploySpeed" is 'nan'; it must be a number from 0 to 1000000\)
CASES

    # --- Damaged presets and equipment, a profile jump that cannot be read ----------
    what="damaged presets"
    tree presets SkorvelPersonal
    echo '<Presets><Preset Name="Mine">' >../conf/presets.xml
    echo '<Equipment><Altimeter' >../conf/equipment.xml
    echo '<Presets><Pre' >../conf/presets.xml.tmp
    mkdir -p ../profiles/default
    profile='<Profile Name="default" Path="x"><Jump Number="abc" Location="Home Field" DataFile="J" StartPos="nan,nan,nan" FinishPos="1,2,3" /></Profile>'
    echo "$profile" >../profiles/default/default.profile
    start || fail "$what: no main menu"
    shows_box 1 presets-set-aside "$what"
    expect_line "$log" "Warning: The file \.\./conf/presets\.xml cannot be used \(line 2, char 1: " "$what: the log"
    expect_line "$log" "Warning: The file \.\./conf/equipment\.xml cannot be used \(" "damaged equipment: the log"
    expect_line "$log" "Warning: Profile .*default\.profile, jump 1: Number 'abc', StartPos 'nan,nan,nan' cannot be read" "profile: the log"
    expect_line "$log" "Removed \.\./conf/presets\.xml\.tmp, left by a save that was cut off" "presets save cut off"
    # One box for each: the profile's, the equipment's and the presets'.
    [ "$(grep -c "Displaying wndMessageBox" "$log")" -ge 3 ] || fail "$what: not a box for each file"
    stop presets
    [ -s ../conf/presets.xml.bad ] || fail "$what: no presets.xml.bad"
    [ -s ../conf/equipment.xml.bad ] || fail "damaged equipment: no equipment.xml.bad"
    [ ! -e ../conf/presets.xml.tmp ] || fail "presets save cut off: the temporary file stays"
    grep -q 'Number="abc"' ../profiles/default/default.profile || fail "profile: the jump's number was not kept"
    grep -q 'StartPos="nan,nan,nan"' ../profiles/default/default.profile || fail "profile: the jump's start was not kept"

    # --- A jump cut off as it was added (the program killed in its write) ----------
    # The jumps before it stand, and the start says which jump the log lacks.
    what="an added jump cut off"
    tree cut-jump SkorvelPersonal
    mkdir -p ../profiles/default
    echo '<Profile Name="default" Path="x"><Jump Number="1" Location="Home Field" DataFile="J" StartPos="1,2,3" FinishPos="1,2,3" /></Profile>' \
        >../profiles/default/default.profile
    printf '<?xml version="1.0" ?>\n<AddedJumps After="1">\n<Jump DataFile="Jump_2.trajectory" FinishPos="1,2,3" Location="Home Field" Number="2" StartPos="1,2,3" />\n<Jump DataFile="Jump_3.trajectory"\n\tFinishPos="1,2,3"\n\tLocation="Home Field"\n\tNumber="3"\n\tStartPos="1,' \
        >../profiles/default/default.jumps
    start || fail "$what: no main menu"
    shows_box 1 cut-off-jump "$what"
    expect_line "$log" "the last jump of \.\./profiles/default/default\.jumps was cut off while it was written; it is left out" "$what: the log"
    stop cut-jump
    grep -q 'Number="2"' ../profiles/default/default.profile || fail "$what: the jump before it was lost"
}

# --- Files a scene names that would hold the program ---------------------------
# A device, a pipe, a path out of the data folder and an absolute one (both
# to the shipped target's physics file): a force-field scene naming one is refused with a
# box naming the scene and the reference, over the menu; a drop zone naming
# one is refused as it loads, and SIGTERM during that load ends the program
# within 2 s with exit 0 (with SIGINT once).
# <name>|<reference>|<the reason in the log>
scene_cases='device|/dev/zero|it is an absolute path, not one into the data folder \.\./data
pipe|../data/Pipe.phs|it is a pipe, not a file
climbing|../data/../Target.phs|it leads out of the data folder \.\./data
absolute|@/data/physics/Target.phs|it is an absolute path, not one into the data folder \.\./data'
# The reference in run tree $1.
reference() { # <run tree> <reference>
    case "$2" in
    @*) echo "$1${2#@}" ;;
    *) echo "$2" ;;
    esac
}
# What the reference needs in the run tree at $1.
prepare_reference() { # <run tree> <name>
    case "$2" in
    pipe) mkfifo "$1/data/Pipe.phs" ;;
    climbing) cp "$1/data/physics/Target.phs" "$1/Target.phs" ;;
    esac
}

# Drop zones, scenes and the force-field edition: the menus and level loads.
part_menus() {
    # --- A drop zone that cannot be read ------------------------------------------
    what="unreadable drop zone"
    tree unreadable SkorvelPersonal Skorvel
    printf '<scene FullName="Home Field">\n<Terrain' >../data/Skorvel/HomeField.dz
    cp ../conf/presets.xml presets-before.xml
    start || fail "$what: no main menu"
    click_program_at $main_start # Start a jump
    shows_box 1 unreadable-drop-zone "$what: the list"
    expect_line "$log" "Warning: '\.\./data/Skorvel/HomeField\.dz' cannot be read and is skipped: line [0-9]+, char [0-9]+: " "$what: the log"
    click_program_at $box_close # Close
    click_program_at $dz_jump # Jump
    shows_box 2 no-drop-zone "$what: Jump"
    [ "$(grep -c "Entering game mode\|Drop zone is loaded" "$log")" -eq 0 ] || fail "$what: a level was loaded"
    stop unreadable
    cmp -s presets-before.xml ../conf/presets.xml || fail "$what: the presets were written without a drop zone"

    # --- A drop zone without terrain ----------------------------------------------
    what="drop zone without terrain"
    tree terrainless SkorvelPersonal Skorvel
    sed -i '/<Terrain /,/<\/Terrain>/d' ../data/Skorvel/HomeField.dz
    grep -q "<Terrain" ../data/Skorvel/HomeField.dz && fail "$what: the terrain is still in the file"
    start || fail "$what: no main menu"
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
    let_window_draw
    click_program_at $dz_jump # Jump
    shows_box 1 terrainless-drop-zone "$what"
    expect_line "$log" "It has no \"Terrain\", so there is no ground to land on\." "$what: the log"
    expect_line "$log" "Home Field \(\.\./data/Skorvel/HomeField\.dz\) cannot be loaded\.$" "$what: the log names the drop zone"
    stop terrainless
    grep -q "CFreeFallState" "$artifacts/terrainless.log" && fail "$what: a jump was flown"

    # --- A jump whose path cannot be written ----------------------------------------
    # A folder stands where the path's file goes. The landing says so in a box over
    # the jump log (the jump player would take the menus from under it), and the
    # box's Close leaves the jump log.
    what="unwritable path"
    tree unwritable-path SkorvelPersonal
    mkdir -p ../profiles/default/Jump_1.trajectory
    start || fail "$what: no main menu"
    land_first_jump
    shows_box 1 unwritable-path "$what"
    expect_line "$log" "Error: Could not save trajectory into \.\./profiles/default/Jump_1\.trajectory" "$what: the log"
    click_program_at $box_close # Close
    # The click is taken in a later frame; until then the box stands still on the screen.
    sleep 1
    capture_still "$artifacts/unwritable-path-closed.png" 20 dark || fail "$what: the screen did not settle"
    [ "$(count_log "Displaying wndMessageBox")" -eq 1 ] || fail "$what: the box came back"
    grep "Displaying wnd" "$log" | tail -1 | grep -q "wndMessageBox" || fail "$what: another screen over the box"
    # The jump log's window, wide and high where the box's is not: its title bar and its panel.
    expect_colour "$artifacts/unwritable-path-closed.png" 400 107 53 63 69 "$what: the jump log's title bar"
    expect_colour "$artifacts/unwritable-path-closed.png" 300 620 20 27 56 "$what: the jump log's panel"
    # Its player says why the path is not shown, in the centre message, whole:
    # the reason's long line once ran off both sides of the screen.
    click_program_at $statistics_player
    wait_for_log "Restored input mode: TrajectoryViewer" 10 || fail "$what: no jump player"
    # The box is laid out over a few frames on a busy machine: a picture of it whole is waited for.
    if ! capture_showing "$artifacts/unwritable-path-player.png" 10 "" 0 centre_message_whole; then
        centre_message_shown "$artifacts/unwritable-path-player.png" || fail "$what: no message in the jump player"
        fail "$what: the jump player's message runs off the screen"
    fi
    stop unwritable-path

    # --- A landing table without crash rows ---------------------------------------
    what="landing table without crash rows"
    tree crashless SkorvelPersonal
    sed -i '/<Crash /,/<\/Crash>/d' ../conf/collision.conf
    start || fail "$what: no main menu"
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
    let_window_draw
    click_program_at $dz_jump # Jump
    shows_box 1 crashless-table "$what"
    expect_line "$log" "^The landing table \.\./conf/collision\.conf has no \"Crash\" row" "$what: the log"
    ! grep -qE "\.cpp \(line [0-9]+\)" "$log" || fail "$what: a source file of the program in the log's message"
    stop crashless

    # --- The force-field edition: a template, a scene save cut off, a start of no number
    what="force-field edition"
    tree forcefields DovuvUvozeVozediza DovuvUvozeVozediza
    scenes=../data/DovuvUvozeVozediza
    echo '<ForceFieldFunctions><ForceField Name="Half"' >"$scenes/templates/Broken.template"
    echo '<scene FullName="Cut' >"$scenes/Crosswind.ForceFields.tmp"
    # Listed first, so the screen selects it.
    sed 's/FullName="Crosswind"/FullName="Aaa no start"/; s/Position="-150,200,0"/Position="nan,nan,nan"/' \
        "$scenes/Crosswind.ForceFields" >"$scenes/Aaa.ForceFields"
    start || fail "$what: no main menu"
    shows_box 1 template-set-aside "$what: the template"
    expect_line "$log" "Warning: The file \.\./data/DovuvUvozeVozediza/templates/Broken\.template cannot be used \(" "$what: the template's log"
    expect_line "$log" "Removed \.\./data/DovuvUvozeVozediza/Crosswind\.ForceFields\.tmp, left by a save that was cut off" "$what: the scene save cut off"
    click_program_at $box_close # Close
    click_program_at $main_start # Start
    wait_for_log "Displaying wndForceField" 10 || fail "$what: no force-field screen"
    let_window_draw
    click_program_at $ff_jump # Jump
    shows_box 2 scene-without-start "$what: the scene"
    expect_line "$log" "Warning: The scene \"Aaa no start\" \(.*Aaa\.ForceFields\) cannot be flown: scene/Preset/Jumper \"Position\" is 'nan,nan,nan'" "$what: the scene's log"
    stop forcefields
    [ -s "$scenes/templates/Broken.template.bad" ] || fail "$what: no Broken.template.bad"
    [ ! -e "$scenes/Crosswind.ForceFields.tmp" ] || fail "$what: the temporary scene stays"

    # --- The force-field templates' folder gone -----------------------------------
    # The edition starts without the create dialog's choices, and a box says
    # why, where the program ended at once.
    what="force-field templates' folder gone"
    tree templates-gone DovuvUvozeVozediza DovuvUvozeVozediza
    rm -r ../data/DovuvUvozeVozediza/templates
    start || fail "$what: no main menu"
    shows_box 1 templates-folder-gone "$what"
    expect_line "$log" "Warning: The folder of force-field templates \.\./data/DovuvUvozeVozediza/templates/ cannot be read \(No such file or directory\)\. New force fields cannot be made until it is back\.$" "$what: the log"
    stop templates-gone

    # --- A scene without what the editor reads first, edited -------------------------
    # A scene file is the user's to write: one without a target is refused with
    # a box naming what it lacks, where it ended the program.
    what="scene without a target, edited"
    tree scene-no-target DovuvUvozeVozediza DovuvUvozeVozediza
    # Listed first, so the screen selects it.
    sed 's/FullName="Crosswind"/FullName="Aaa no target"/; /<Target /d' \
        ../data/DovuvUvozeVozediza/Crosswind.ForceFields >../data/DovuvUvozeVozediza/Aaa.ForceFields
    start || fail "$what: no main menu"
    click_program_at $main_start # Start
    wait_for_log "Displaying wndForceField" 10 || fail "$what: no force-field screen"
    let_window_draw
    click_program_at $ff_edit # Edit
    shows_box 1 scene-without-target-edited "$what"
    expect_line "$log" "Warning: The scene \"Aaa no target\" \(.*Aaa\.ForceFields\) cannot be edited: it has no \"Target\" with a \"Position\"\.$" "$what: the log"
    grep -q "Entering editor" "$log" && fail "$what: the editor was entered"
    stop scene-no-target

    # --- A scene whose boundaries enclose no area, flown ----------------------------
    # Written by hand with both corners alike: refused with a box naming them,
    # where the physics' "Could not create an actor" was all it said.
    what="scene whose boundaries enclose no area"
    tree scene-no-area DovuvUvozeVozediza DovuvUvozeVozediza
    # Listed first, so the screen selects it.
    sed 's/FullName="Crosswind"/FullName="Aaa no area"/; s/MaxCorner="[^"]*"/MaxCorner="-200,-2,0"/' \
        ../data/DovuvUvozeVozediza/Crosswind.ForceFields >../data/DovuvUvozeVozediza/Aaa.ForceFields
    start || fail "$what: no main menu"
    click_program_at $main_start # Start
    wait_for_log "Displaying wndForceField" 10 || fail "$what: no force-field screen"
    let_window_draw
    click_program_at $ff_jump # Jump
    shows_box 1 scene-without-area "$what"
    expect_line "$log" "Warning: The scene \"Aaa no area\" \(.*Aaa\.ForceFields\) cannot be flown: scene->BoundingBox\[Name=Boundaries\] \"MinCorner\" '-200,-2,0' and \"MaxCorner\" '-200,-2,0' enclose no area: they must differ in x and in y\.$" "$what: the log"
    grep -q "Could not create an actor" "$log" && fail "$what: the level was built"
    stop scene-no-area

    # --- The force-field edition's contact table, damaged --------------------------
    # <name>|<sed script>|<the reason in the log>
    while IFS='|' read -r name script reason; do
        what="ffcontacts.conf: $name"
        tree "$name" DovuvUvozeVozediza DovuvUvozeVozediza
        sed -i "$script" ../conf/ffcontacts.conf
        start || fail "$what: no main menu"
        click_program_at $main_start # Start
        wait_for_log "Displaying wndForceField" 10 || fail "$what: no force-field screen"
        let_window_draw
        click_program_at $ff_jump # Jump
        shows_box 1 "$name" "$what"
        expect_line "$log" "failed: The file \.\./conf/ffcontacts\.conf cannot be used \($reason" "$what: the file first"
        expect_line "$log" "^so .* cannot be loaded\.$" "$what: what could not be done"
        stop "$name"
        grep -q "CFreeFallState\|CCanopyRideState" "$artifacts/$name.log" && fail "$what: a jump was flown"
    done <<'CASES'
ffcontacts-cut|5,$d|line [0-9]+, char [0-9]+: 
ffcontacts-empty|d|line 1, char 1: 
ffcontacts-wrong-root|s/<Collision/<Contacts/; s/<\/Collision>/<\/Contacts>/|its document element is not "Collision"\),$
CASES

    # --- Nothing is written that the user did not save ------------------------------
    what="unusable preset values"
    tree preset-values SkorvelPersonal Skorvel
    sed -i '0,/<Info Name="Wind strength" Units="Speed">[^<]*</s//<Info Name="Wind strength" Units="Speed">1e39</; 0,/<Info Name="Altitude" Units="Distance">[^<]*</s//<Info Name="Altitude" Units="Distance">nan</' \
        ../conf/presets.xml
    grep -q ">1e39<" ../conf/presets.xml || fail "$what: the preset was not spoilt"
    cp ../conf/presets.xml presets-before.xml
    mkdir -p ../profiles/default
    echo '<Profile Name="default" Path="x"><Jump Number="1" Location="Home Field" DataFile="../../../../../../../../../../dev/zero" StartPos="0,0,0" FinishPos="1e39,0,0" /></Profile>' \
        >../profiles/default/default.profile
    start || fail "$what: no main menu"
    shows_box 1 far-finish "a profile jump that ends nowhere"
    expect_line "$log" "jump 1: FinishPos '1e39,0,0' cannot be read; kept as it is" "a profile jump that ends nowhere: the log"
    click_program_at $box_close # Close
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
    let_window_draw
    shows_box 2 preset-values "$what: the box"
    expect_line "$log" "Warning: The file \.\./conf/presets\.xml has values that cannot be used:$" "$what: the log"
    expect_line "$log" "^Preset \"On target, 8mph wind\" Info \"Wind strength\" was '1e39', .*; .* is used\.$" "$what: the wind"
    expect_line "$log" "^Preset \"On target, 8mph wind\" Info \"Altitude\" was 'nan', .*; .* is used\.$" "$what: the altitude"
    stop preset-values
    cmp -s presets-before.xml ../conf/presets.xml || fail "$what: presets.xml was rewritten by opening the menu"
    grep -q 'FinishPos="1e39,0,0"' ../profiles/default/default.profile || fail "a profile jump that ends nowhere: not kept"

    # --- Setting values a user can mistype -----------------------------------------
    # Every number of settings.xml left empty, of text, nan, negative or huge (the
    # whole table is the unit tests'): the program starts to the menu with their
    # defaults, named in one box, and keeps the file as it was. While it runs, a
    # second program on the same run tree says so on the desktop and ends, the
    # log and the settings as they were.
    # <name>|<Audio MusicVolume SoundVolume>|<Graphics SurfaceObjects>|<Mouse InputsSensitivity LookSensitivity>|<ForceFields ForceVisualization>
    while IFS='|' read -r name audio graphics mouse forces; do
        what="settings.xml: $name"
        tree "$name" SkorvelPersonal
        read -r music sound <<<"$audio"
        read -r inputs look <<<"$mouse"
        [ "$inputs" = - ] && inputs=
        [ "$music" = - ] && music=
        [ "$graphics" = - ] && graphics=
        printf '<Settings><Audio MusicVolume="%s" SoundVolume="%s" /><Graphics SurfaceObjects="%s" /><Mouse InputsSensitivity="%s" LookSensitivity="%s" InvertY="0" /><ForceFields ForceVisualization="%s" /></Settings>' \
            "$music" "$sound" "$graphics" "$inputs" "$look" "$forces" >../conf/settings.xml
        cp ../conf/settings.xml expected.xml
        start || fail "$what: no main menu"
        shows_box 1 "$name" "$what"
        expect_line "$log" "Warning: The file \.\./conf/settings\.xml has values that cannot be used:$" "$what: the log"
        [ "$(grep -c " is used\.$" "$log")" -eq 6 ] || fail "$what: not each of the six numbers named"
        [ "$(count_log "Displaying wndMessageBox")" -eq 1 ] || fail "$what: more than one box"
        if [ "$name" = settings-values ]; then
            what="a second program on the run tree"
            before=$(md5sum "$log")
            started=$SECONDS
            ./dravonkel --StartState MainMenu 2>second-stderr.txt
            code=$?
            expect_code 3 "$code" "$what"
            [ $((SECONDS - started)) -le $((5 * slowness)) ] || fail "$what: it took $((SECONDS - started)) s to end"
            expect_desktop_box "^Already running$" second-program "$what"
            expect_line second-stderr.txt "The program is already running on .*$name" "$what: the run tree named"
            [ "$before" = "$(md5sum "$log")" ] || fail "$what: the log was written"
            kill -0 "$pid" 2>/dev/null || fail "$what: the first program has ended"
        fi
        stop "$name"
        cmp -s expected.xml ../conf/settings.xml || fail "settings.xml: $name: the file was written over"
    done <<'CASES'
settings-values|nan -1|abc|- 1e30|
settings-values-2|- 1e30|nan|-1 abc|inf
CASES

    while IFS='|' read -r name ref reason; do
        what="a scene naming $name"
        tree "scene-$name" DovuvUvozeVozediza DovuvUvozeVozediza
        prepare_reference "$work/scene-$name" "$name"
        file=$(reference "$work/scene-$name" "$ref")
        # Listed first, so the screen selects it; the start jumps at once.
        sed "s/FullName=\"Crosswind\"/FullName=\"Aaa $name\"/; s#<Target File=\"[^\"]*\"#<Target File=\"$file\"#" \
            ../data/DovuvUvozeVozediza/Crosswind.ForceFields >../data/DovuvUvozeVozediza/Aaa.ForceFields
        ./dravonkel --StartState GameMode 2>stderr.txt &
        pid=$!
        shows_box 1 "scene-$name" "$what"
        expect_line "$log" "Warning: The scene \"Aaa $name\" \(\.\./data/DovuvUvozeVozediza/Aaa\.ForceFields\) cannot be flown: scene->Target \"File\" '$file' cannot be used: $reason\.$" "$what: the log"
        grep -q "Resource loader: Engine" "$log" && fail "$what: the level was loaded"
        stop "scene-$name"
    done <<<"$scene_cases"
}

# SIGTERM and SIGINT while a drop zone naming each of those files loads: run
# when the other parts are done, as the time to end is measured.
part_signals() {
    signal=TERM
    while IFS='|' read -r name ref reason; do
        what="SIGTERM while a zone naming $name loads"
        [ "$name" = climbing ] && signal=INT && what="SIGINT while a zone naming $name loads"
        tree "zone-$name" SkorvelPersonal Skorvel
        prepare_reference "$work/zone-$name" "$name"
        file=$(reference "$work/zone-$name" "$ref")
        sed -i "s#<Target File=\"[^\"]*\"#<Target File=\"$file\"#" ../data/Skorvel/HomeField.dz
        ./dravonkel --StartState GameMode 2>stderr.txt &
        pid=$!
        wait_for_log "Resource loader: DZGfx" 60 || fail "$what: no level load"
        sent=$(date +%s%N)
        kill -$signal "$pid"
        while kill -0 "$pid" 2>/dev/null && [ $(($(date +%s%N) - sent)) -lt 10000000000 ]; do
            sleep 0.05
        done
        took=$((($(date +%s%N) - sent) / 1000000))
        wait_for_exit "$pid" 10
        echo "$what: ended $took ms after the signal, code $code" | tee -a "$artifacts/signals.txt"
        expect_code 0 "$code" "$what"
        # A step of the load alone (150-550 ms here), not the rest of the load.
        [ "$took" -le $((1000 * slowness)) ] || fail "$what: it took $took ms to end"
        grep -q "Drop zone is loaded" "$log" && fail "$what: the level was loaded whole"
        cp "$log" "$artifacts/zone-$name.log"
    done <<<"$scene_cases"
}

# --- What a user's folders may hold in a file's place ---------------------------
# Pipes, devices, links and files larger than their kind can be, where the
# program reads or writes. Each case must reach the menus, refusing the file
# with a box that names it and why; end within a second of SIGTERM (as the
# signals' part measures, times the slowness); and write nothing where a link
# leads out of its run tree: the folder "<case>-outside" beside it stays empty.

# Ends the program with SIGTERM, measuring how long that took.
stop_at_once() { # <what> <name>
    local sent took
    sent=$(date +%s%N)
    kill -TERM "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null && [ $(($(date +%s%N) - sent)) -lt 10000000000 ]; do
        sleep 0.05
    done
    took=$((($(date +%s%N) - sent) / 1000000))
    wait_for_exit "$pid" 10
    echo "$1: ended $took ms after SIGTERM, code $code" >>"$artifacts/special-files.txt"
    expect_code 0 "$code" "$1: the end"
    [ "$took" -le $((1000 * slowness)) ] || fail "$1: it took $took ms to end after SIGTERM"
    cp "$log" "$artifacts/$2.log"
}

# A run tree $work/special-<name> with its folder outside beside it, in
# $outside. Named apart from the other parts' trees, which run at the same
# time: two programs on one run tree would refuse each other.
special_tree() { # <name> <edition> [copied data folder...]
    local name="special-$1"
    shift
    outside="$work/$name-outside"
    mkdir -p "$outside"
    tree "$name" "$@"
}

nothing_outside() { # <what>
    [ -z "$(ls -A "$outside")" ] || fail "$1: written outside the run tree: $(ls -A "$outside")"
}

part_special_files() {
    # <name>|<edition>|<copied data>|<what is made, from bin/>|<the box comes at: start, dz (Start), ff (Start)>|<the log line naming the file and why>
    while IFS='|' read -r name edition copied make at line; do
        what="special file: $name"
        special_tree "$name" "$edition" $copied
        mkdir -p ../profiles/default
        eval "$make"
        start || fail "$what: no main menu"
        case "$at" in
        dz)
            click_program_at $main_start # Start a jump
            wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
            ;;
        ff)
            click_program_at $main_start # Start
            wait_for_log "Displaying wndForceField" 10 || fail "$what: no force-field screen"
            ;;
        esac
        shows_box 1 "special-$name" "$what"
        expect_line "$log" "$line" "$what: the file and why"
        stop_at_once "$what" "special-$name"
        nothing_outside "$what"
    done <<'CASES'
zone-pipe|SkorvelPersonal|Skorvel|mkfifo ../data/Skorvel/Evil.dz|dz|'\.\./data/Skorvel/Evil\.dz' cannot be read and is skipped: it is a pipe, not a file$
zone-huge|SkorvelPersonal|Skorvel|truncate -s 50M ../data/Skorvel/Evil.dz|dz|'\.\./data/Skorvel/Evil\.dz' cannot be read and is skipped: it holds more than the 4 MB such a file may$
scene-pipe|DovuvUvozeVozediza|DovuvUvozeVozediza|mkfifo ../data/DovuvUvozeVozediza/Evil.ForceFields|ff|'\.\./data/DovuvUvozeVozediza/Evil\.ForceFields' cannot be read and is skipped: it is a pipe, not a file$
profile-pipe|SkorvelPersonal||mkfifo ../profiles/default/default.profile|start|Profile 'default' could not be loaded: .*it is a pipe, not a file$
jumps-pipe|SkorvelPersonal||printf '<Profile Name="default" Path="x"/>' >../profiles/default/default.profile; mkfifo ../profiles/default/default.jumps|start|the jumps added to it in \.\./profiles/default/default\.jumps cannot be read \(it is a pipe, not a file\)$
jumps-zero|SkorvelPersonal||printf '<Profile Name="default" Path="x"/>' >../profiles/default/default.profile; ln -s /dev/zero ../profiles/default/default.jumps|start|the jumps added to it in \.\./profiles/default/default\.jumps cannot be read \(it is a device, not a file\)$
CASES

    # A pipe to play as a recording: refused before the window opens, on the desktop.
    what="special file: recording-pipe"
    special_tree recording-pipe SkorvelPersonal
    mkfifo events.xml
    started=$SECONDS
    ./dravonkel --StartState MainMenu --PlayEvents events.xml 2>stderr.txt
    expect_code 233 $? "$what (1001)"
    [ $((SECONDS - started)) -le $((5 * slowness)) ] || fail "$what: it took $((SECONDS - started)) s to end"
    expect_desktop_box "^Error$" special-recording-pipe "$what"
    expect_line "$log" "The file events\.xml cannot be used \(it is a pipe, not a file\)" "$what: the file and why"
    cp "$log" "$artifacts/special-recording-pipe.log"
    nothing_outside "$what"

    # Zones that cannot be loaded are not offered, the box says why, and Jump
    # flies the zone that can.
    what="special file: unloadable zones"
    special_tree unloadable-zones SkorvelPersonal Skorvel
    sed 's/FullName="[^"]*"/FullName="Aaa No Number"/; s/<GroundLevel Value="[^"]*"/<GroundLevel Value="nan"/' \
        ../data/Skorvel/HomeField.dz >../data/Skorvel/Aaa.dz
    sed 's/FullName="[^"]*"/FullName="Aab Empty"/; s/<GroundLevel Value="[^"]*"/<GroundLevel Value=""/' \
        ../data/Skorvel/HomeField.dz >../data/Skorvel/Aab.dz
    grep -q 'GroundLevel Value="nan"' ../data/Skorvel/Aaa.dz || fail "$what: the zone has no GroundLevel to spoil"
    start || fail "$what: no main menu"
    click_program_at $main_start # Start a jump
    wait_for_log "Displaying wndDropZone" 10 || fail "$what: no drop-zone menu"
    shows_box 1 special-unloadable-zones "$what"
    expect_line "$log" "'\.\./data/Skorvel/Aaa\.dz' cannot be read and is skipped: .*GroundLevel \"Value\" is 'nan'" "$what: why"
    expect_line "$log" "'\.\./data/Skorvel/Aab\.dz' cannot be read and is skipped: .*GroundLevel \"Value\" is ''" "$what: why"
    click_program_at $box_close # Close
    click_jump || fail "$what: the Jump was not taken"
    wait_for_log "Drop zone is loaded" 120 || fail "$what: Home Field was not loaded"
    stop_at_once "$what" special-unloadable-zones
    nothing_outside "$what"

    # Temporary files of the saves that are links, to nothing outside or to a
    # pipe, made while the program runs: a jump is landed and recorded, the
    # settings written, and nothing goes where the links lead.
    for kind in dangling pipe; do
        what="special file: $kind temporary links"
        special_tree "temp-$kind" SkorvelPersonal
        pipes="$work/temp-$kind-pipes"
        mkdir -p "$pipes"
        mkfifo "$pipes/pipe"
        start || fail "$what: no main menu"
        for file in profiles/default/Jump_1.trajectory profiles/default/default.jumps \
            profiles/default/default.profile conf/settings.xml; do
            if [ "$kind" = dangling ]; then
                ln -s "$outside/$(basename "$file")" "../$file.tmp"
            else
                ln -s "$pipes/pipe" "../$file.tmp"
            fi
        done
        land_first_jump
        stop_at_once "$what" "special-temp-$kind"
        nothing_outside "$what"
        [ -p "$pipes/pipe" ] || fail "$what: the pipe was replaced"
        for file in profiles/default/Jump_1.trajectory profiles/default/default.profile conf/settings.xml; do
            [ -f "../$file" ] && [ ! -L "../$file" ] || fail "$what: ../$file was not written"
        done
        grep -q 'DataFile="Jump_1.trajectory"' ../profiles/default/default.profile ||
            fail "$what: the profile lost the jump"
    done

    # Two run trees whose profile folders are one through a link: the second
    # program is told plainly on the desktop and ends.
    what="special file: a shared profile folder"
    special_tree shared-first SkorvelPersonal
    start || fail "$what: no main menu"
    first_pid=$pid
    special_tree shared-second SkorvelPersonal
    rm -rf ../profiles
    ln -s "$work/special-shared-first/profiles" ../profiles
    started=$SECONDS
    ./dravonkel --StartState MainMenu 2>second-stderr.txt
    expect_code 3 $? "$what"
    [ $((SECONDS - started)) -le $((5 * slowness)) ] || fail "$what: it took $((SECONDS - started)) s to end"
    expect_desktop_box "^Already running$" special-shared-profiles "$what"
    expect_line second-stderr.txt "Another program is using the profiles in .*/special-shared-first/profiles\." "$what: the folder named"
    kill -0 "$first_pid" 2>/dev/null || fail "$what: the first program has ended"
    cd "$work/special-shared-first/bin" || exit 1
    pid=$first_pid
    stop_at_once "$what" special-shared-profiles
    nothing_outside "$what"
}

# The parts run at once, each under a virtual screen of its own (one after
# another they took over ten minutes); each part's output follows in turn.
parts=(part_jumps part_starts part_menus part_special_files)
if [ -z "${DAMAGED_PART:-}" ]; then
    rm -rf "$work" "$artifacts"
    mkdir -p "$artifacts"
    children=()
    screens=()
    for part in "${parts[@]}"; do
        # The server picks a free display and writes its number: no race
        # with the other parts or other tests for one.
        Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset 3>"$artifacts/$part.display" 2>/dev/null &
        screens+=($!)
        deadline=$((SECONDS + 30))
        until [ -s "$artifacts/$part.display" ] || [ $SECONDS -ge $deadline ]; do
            sleep 0.1
        done
        [ -s "$artifacts/$part.display" ] || fail "$part: no virtual screen"
        DAMAGED_PART=$part DISPLAY=":$(cat "$artifacts/$part.display")" "${BASH_SOURCE[0]}" "$run" "$work" "$artifacts" \
            >"$artifacts/$part.txt" 2>&1 &
        children+=($!)
    done
    for i in "${!parts[@]}"; do
        wait "${children[$i]}" || failures=$((failures + 1))
        cat "$artifacts/${parts[$i]}.txt"
    done
    DAMAGED_PART=part_signals DISPLAY=":$(cat "$artifacts/part_menus.display")" "${BASH_SOURCE[0]}" "$run" "$work" \
        "$artifacts" || failures=$((failures + 1))
    kill "${screens[@]}" 2>/dev/null
    wait "${screens[@]}" 2>/dev/null
    rm -f "$artifacts"/*.display
    if [ "$failures" -ne 0 ]; then
        echo "$failures part(s) failed; pictures and logs in $artifacts" >&2
        exit 1
    fi
    echo "All damaged-file checks passed; pictures and logs in $artifacts"
    exit 0
fi
"$DAMAGED_PART"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All damaged-file checks passed; pictures and logs in $artifacts"
