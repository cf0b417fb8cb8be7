# Flying a jump by keys in the real program under a virtual screen, from the
# closed help screen of the first jump to the landing's verdict. Shared by the
# end-to-end jump (tests/e2e/jump.sh) and the demonstration (tools/demo.sh);
# sourced after common.sh. Each step waits on the phase lines of the log, so
# that a jump started later in its course (under the canopy) skips the steps
# it has no phase for; a jump from the aircraft leaves the door and is
# steered by the log's line of the jump's state ("Jumper at <position> m,
# moving <velocity> m/s", a line a second of the jump's own clock). The caller defines jump_step <step>, called from a
# process of its own as each step is reached (count-down, exit, free-fall,
# pull, canopy-flight, flare, verdict), to keep its picture, and may define
# jump_hands_on_risers, called under canopy before the hands leave the risers.

tap() { # <key>
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.3
}

logged() { # <text>
    grep -qF -- "$1" ../logs/dravonkel.log 2>/dev/null
}

# Waits until a landing's state has begun (its camera and verdict set); false after the timeout.
wait_for_landing_state() { # <seconds>
    local deadline
    deadline=$(deadline_in "$1")
    until grep -qE "C(LandingNormal|PLFLanding|CrashLanding)State$" ../logs/dravonkel.log 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

# The target's position ("x,y,z") in the drop zone the log names as loaded.
drop_zone_target() {
    local dz
    dz=$(grep -oE '\.\./data/[^ :]*\.dz' ../logs/dravonkel.log 2>/dev/null | tail -1)
    tr '\n\t' '  ' <"$dz" 2>/dev/null | grep -oE '<Target [^>]*>' | grep -oE 'Position="[^"]*"' |
        sed 's/Position="//; s/"$//'
}

# Where the jump's target lies and how the wind blows, from the run tree's
# files: the drop zone the log names ("Target" "Position") and the first
# preset's wind, the one the drop-zone menu jumps with ("WindDirection" of its
# "Wind direction" name, the way the air moves, times its "Wind strength"),
# as "<x> <y> <z> <wind x> <wind z>" (m, m/s); nothing when unknown.
target_and_wind() {
    local target preset name wind speed
    target=$(drop_zone_target)
    preset=$(tr '\n\t' '  ' <../conf/presets.xml 2>/dev/null | sed 's#</Preset>.*##')
    name=$(echo "$preset" | grep -oE '<Info Name="Wind direction">[^<]*' | sed 's/.*>//')
    speed=$(echo "$preset" | grep -oE '<Info Name="Wind strength"[^>]*>[0-9.]+' | sed 's/.*>//')
    wind=$(grep -F "<WindDirection Name=\"$name\"" ../conf/conf.xml | head -1 | grep -oE 'Value="[^"]*"' |
        sed 's/Value="//; s/"$//')
    [ -n "$target" ] && [ -n "$wind" ] && [ -n "$speed" ] || return
    echo "$target,$wind" | tr ',' ' ' | awk -v s="$speed" '{
        n = sqrt($4 * $4 + $6 * $6); if (n == 0) n = 1
        print $1, $2, $3, $4 / n * s, $6 / n * s }'
}

# The log's "Jumper at <x>, <y>, <z> m, moving <vx>, <vy>, <vz> m/s", a line a
# second of the jump, from the line after the nth on, as "<x> <y> <z> <vx> <vy> <vz>";
# ends at the line with the text given, or the touch-down.
flight_lines() { # <lines to skip> [<ending text>]
    local line end="${2:-Collision with HSpeed=}"
    while IFS= read -r line; do
        case "$line" in
        *"Jumper at "*" m, moving "*)
            line=${line#*Jumper at }
            line=${line/ m, moving / }
            line=${line% m/s}
            echo "${line//,/}"
            ;;
        *"$end"* | *"Collision with HSpeed="*) return ;;
        esac
    done < <(timeout $((240 * slowness)) tail -n +$(($1 + 1)) -F ../logs/dravonkel.log 2>/dev/null)
}

# The jumper goes out of the door once the aircraft, flying downwind along the
# target's line, is this far past the target (metres along its track), as the
# log's line of the jump's state says, whatever the wall clock: a busy machine
# runs the jump slower. Pulled soon (the shipped aircraft flies 200 m over
# the ground at 50 m/s), he is thrown on some 150-180 m, and the canopy opens
# 110-150 m up, facing either way, to be steered back to the target.
exit_past_target=20
# Under the canopy the jumper logs each whole metre of his height from 30 m
# down: the steering stops at this one, and the canopy flies its final
# approach straight.
final_line="Under canopy at 25 m"
# Below this height (metres over the target) the steering holds the canopy
# into the wind; above it, it heads for a point this far downwind of the target.
final_height=45
final_leg=60

# The flare is keyed as a trainee keys it, by the lessons' cue (conf.xml
# "FlareCue": the run tree's row for the wind of $flare_wind m/s, the first
# that reaches it, else the last; the light winds' by default; in the unit of
# $flare_units, "Feet" by default as the shipped settings show): a reaction
# after the altimeter's read-out changes to it. $flare_step keys it a step of
# the read-out (equipment.xml's "NearGround" marks) early (-1) or late (1)
# instead. flare_line prints the log's line of that read-out without its time.
flare_line() {
    local value unit marks
    value=$(tr '\n\t' '  ' <../conf/conf.xml | grep -oE '<Cue [^>]*>' |
        awk -v wind="${flare_wind:-0}" -v units="${flare_units:-Feet}" '
            { up = $0; sub(/.*UpToWind="/, "", up); sub(/".*/, "", up)
              v = $0; sub(".*" units "=\"", "", v); sub(/".*/, "", v); last = v
              if (!found && wind <= up + 0) { found = 1; print v } }
            END { if (!found) print last }')
    if [ "${flare_step:-0}" -ne 0 ]; then
        unit=$([ "${flare_units:-Feet}" = Feet ] && echo ft || echo m)
        marks=$(grep -oE "<NearGround Unit=\"$unit\" Marks=\"[^\"]*\"" ../conf/equipment.xml | head -1 |
            sed 's/.*Marks="//; s/"$//' | tr -d ' ' | tr ',' '\n')
        value=$(echo "$marks" | awk -v cue="$value" -v step="$flare_step" \
            '{ m[NR] = $1; if ($1 == cue) at = NR } END { print m[at - step] }')
    fi
    echo "Altimeter reads $value"
}

# The flare's keys are timed on the jump's own clock, which the log gives:
# the read-out's line ("Altimeter reads <value> at <seconds> s of the jump")
# comes in the frame that begins as its picture shows, with that frame's time
# of the jump, and the line of a toggle's pull ("... toggle pulled at <seconds>
# s of the jump") with the time of the frame that took the key. The reaction
# is the difference; a trainee's is 0.10-0.30 s.
# A key waits for the next frame, so a key pressed t s after the picture is
# taken between t and t plus a frame later: the press is aimed so that this
# span lies around $flare_reaction_ms, never before $flare_earliest_ms. A frame's
# length (in the jump's seconds) is read off the log's two last read-out lines
# (their frame numbers and times). The jump's clock runs as the wall's, but
# for frames longer than the world flies whole (15 physics steps, 0.25 s),
# which count 0.25 s: there a key lands earlier in the jump than on the wall.
flare_reaction_ms=200
flare_earliest_ms=110
# From the frame's start to the test's press: the frame's steps before the
# line is written, the log read, the key through the X server.
flare_lateness_ms=20

# Reads the log as it is written and prints xdotool's commands that pull both
# toggles when the jump's clock is due (as above) after the line comes, and
# take the program's own picture of that frame, nothing if the jumper touches
# down first; the jump stands still while that picture is written. grep picks
# the few lines wanted as they come (awk reads a pipe in blocks, and a shell
# loop reading the whole log a byte at a time was seconds behind it on a busy
# machine, and keyed the flare after the landing).
flare_keys() { # <line>
    local line text frame at last_frame="" last_at="" frame_time start
    while IFS= read -r line; do
        case "$line" in *"Collision with HSpeed="*) return ;; esac
        text=${line#* }
        frame=${line%% *}
        frame=${frame##*:}
        at=${text##* at }
        at=${at% s of the jump}
        # Milliseconds of the jump: the log writes its seconds with three decimals.
        at=$((10#${at/./}))
        if [ "${text% at *}" = "$1" ]; then
            frame_time=100
            [ -z "$last_frame" ] || [ "$frame" -le "$last_frame" ] ||
                frame_time=$(((at - last_at) / (frame - last_frame)))
            [ $frame_time -le 250 ] || frame_time=250
            start=$((flare_reaction_ms - frame_time / 2))
            [ $start -ge $flare_earliest_ms ] || start=$flare_earliest_ms
            start=$((start - flare_lateness_ms))
            printf 'sleep %d.%03d keydown a keydown d key F12\n' $((start / 1000)) $((start % 1000))
            # What it read and when (wall clock), beside the steering's record.
            echo "${EPOCHREALTIME:-} read '$line'; frames of $frame_time ms; keys after $start ms" >>"$work/flare-keys.txt"
            return
        fi
        last_frame=$frame
        last_at=$at
    # The log's reader ends with the program ($pid): left waiting for lines
    # after the loop, it held the test's output open for its whole timeout.
    done < <(timeout $((120 * slowness)) tail ${pid:+--pid="$pid"} -n +1 -F ../logs/dravonkel.log 2>/dev/null |
        grep --line-buffered -E -e '^[0-9:]+ Altimeter reads [0-9.]+ at [0-9.]+ s of the jump$' -e 'Collision with HSpeed=')
}

# The turn the steering asks of the canopy, in degrees (positive to the
# right, which the right toggle, D, turns: toward +z from +x), or nothing
# while the way the canopy flies through the air (the log's velocity less the
# wind's) is near enough the way wanted. Above $final_height m over the
# target the way wanted heads for the point $final_leg m downwind of the
# target while that lies ahead, at most 70 degrees off the way into the wind;
# lower, or once past that point, it is into the wind. A turn of about half
# round either way keeps the side of the last one (<last>: -1 left, 1
# right), so that a canopy flying downwind does not flip between the two.
steer_turn() { # <x> <y> <z> <vx> <vz> <last> <target x y z> <wind x z>
    awk -v x="$1" -v y="$2" -v z="$3" -v vx="$4" -v vz="$5" -v last="$6" -v tx="$7" -v ty="$8" -v tz="$9" \
        -v wx="${10}" -v wz="${11}" -v low="$final_height" -v leg="$final_leg" 'BEGIN {
        n = sqrt(wx * wx + wz * wz)
        if (n > 0) { ux = -wx / n; uz = -wz / n } else { ux = tx - x; uz = tz - z; n = sqrt(ux * ux + uz * uz); ux /= n; uz /= n }
        ax = vx - wx; az = vz - wz
        if (ax * ax + az * az < 1) exit
        want = atan2(uz, ux)
        px = tx - ux * leg; pz = tz - uz * leg
        if (y - ty > low && (px - x) * ux + (pz - z) * uz > 10) {
            off = atan2(pz - z, px - x) - want
            while (off > 3.14159265) off -= 6.28318531
            while (off < -3.14159265) off += 6.28318531
            if (off > 1.22) off = 1.22
            if (off < -1.22) off = -1.22
            want += off
        }
        turn = (want - atan2(az, ax)) * 57.2957795
        while (turn > 180) turn -= 360
        while (turn < -180) turn += 360
        if (turn > 150 && last < 0) turn -= 360
        if (turn < -150 && last > 0) turn += 360
        if (turn < 15 && turn > -15) exit
        printf "%.0f\n", turn
    }'
}

# Steers the canopy by the log's lines of the jump's state until the final
# approach's line, then lets the toggles go; prints xdotool's commands, and
# keeps what it read and did in steering.txt of the work folder. A toggle
# held a quarter of a second barely turns the canopy; held longer, the turn
# comes to about 70 degrees for a second's pull, most of it in the three
# seconds after it, the rest slowly. The pull is as long as the turn asks,
# and the next three lines (three seconds of the jump) are let pass while
# the turn settles. A busy machine runs the jump slower than the clock holds
# the key: the turn comes short of the way rather than past it, and a later
# line takes up the rest.
steer_by_log() { # <lines to skip>
    local place turn hold last=0 settling=0
    place=$(target_and_wind)
    [ -n "$place" ] || { echo "no target or wind known: flown straight" >>"$work/steering.txt"; return; }
    echo "$(date +%T.%N | cut -c1-12) steering from line $1" >>"$work/steering.txt"
    while read -r x y z vx vy vz; do
        turn=""
        if [ $settling -gt 0 ]; then
            settling=$((settling - 1))
        else
            turn=$(steer_turn "$x" "$y" "$z" "$vx" "$vz" $last $place)
        fi
        echo "$(date +%T.%N | cut -c1-12) at $x $y $z moving $vx $vy $vz: turn ${turn:-none}" >>"$work/steering.txt"
        [ -n "$turn" ] || continue
        # The pull in hundredths of a second: a quarter of a second moves the
        # toggle before it turns the canopy, then some 100 degrees a second, up
        # to 1.2 s.
        hold=$((25 + ${turn#-}))
        [ $hold -le 120 ] || hold=120
        if [ "${turn#-}" = "$turn" ]; then
            printf 'keydown d sleep %d.%02d keyup d\n' $((hold / 100)) $((hold % 100))
            last=1
        else
            printf 'keydown a sleep %d.%02d keyup a\n' $((hold / 100)) $((hold % 100))
            last=-1
        fi
        settling=3
    done < <(flight_lines "$1" "$final_line")
    echo "keyup a keyup d"
}

# Prints xdotool's commands for the way out of the aircraft, each as the log's
# line it waits on comes: out of the door when the aircraft is
# $exit_past_target m past the target along its track (the log's lines come
# a second apart: timed from the last before the spot by its speed), let go
# once hanging out, and the pull 0.8 s into free fall (the aircraft flies
# 200 m over the ground; a pull at once opens as well, which the jumper's
# tests cover headless). The keys go through an xdotool started before: a process started
# when the line comes may start seconds late on a busy machine, while the
# aircraft flies on.
door_keys() { # <lines to skip> <target x y z> <wind x z>
    local line wait tap="keydown space sleep 0.15 keyup space" out=0
    while IFS= read -r line; do
        case "$line" in
        *"Jumper at "*" m, moving "*)
            [ $out -eq 0 ] || continue
            # How long until the spot, at the speed the line gives: a second
            # at most, when the next line would come past it.
            line=${line#*Jumper at }
            line=${line/ m, moving / }
            line=${line% m/s}
            wait=$(echo "${line//,/}" |
                awk -v tx="$2" -v tz="$4" -v spot="$exit_past_target" '{
                    n = sqrt($4 * $4 + $6 * $6)
                    if (n < 1) exit
                    t = (spot - (($1 - tx) * $4 + ($3 - tz) * $6) / n) / n
                    if (t < 1) printf "%.2f", (t > 0 ? t : 0) }')
            if [ -n "$wait" ]; then
                echo "sleep $wait $tap" # out of the door, hanging on
                out=1
            fi
            ;;
        *HangingOutOfPlaneState) echo "$tap" ;; # let go
        *CFreeFallState) echo "sleep 0.8 $tap"; return ;; # the pull
        esac
    done < <(timeout $((120 * slowness)) tail -n +$(($1 + 1)) -F ../logs/dravonkel.log 2>/dev/null)
}

# Keeps the step's picture from a process of its own, after a pause if
# given, so that the keys are not held up: a pull late by a picture taken on a
# busy machine ends the jump in the ground.
snap() { # <step> [seconds]
    (sleep "${2:-0}" && jump_step "$1") &
    snaps="$snaps $!"
}

# Flies the jump; false, with the failure reported, when a phase does not
# come. Returns once the pictures are kept.
fly_jump() {
    snaps=""
    fly_steps
    local flown=$?
    local pid
    for pid in $snaps; do
        wait "$pid"
    done
    return $flown
}

fly_steps() {
    local at_door=0
    local deadline
    deadline=$(deadline_in 30)
    until logged "Restored input mode: ExitPlane" || logged "Restored input mode: CanopyRide"; do
        [ $SECONDS -lt $deadline ] && ! program_gone || { fail "the jump did not start"; return 1; }
        sleep 0.1
    done
    logged "Restored input mode: ExitPlane" && at_door=1
    # "Ready", "Set", "Go!" over the paused jump: about 3 s.
    snap count-down 1
    sleep 3.5
    # The chase camera, the first view of some editions only.
    tap 7
    if [ $at_door -eq 1 ]; then
        local place
        place=$(target_and_wind)
        [ -n "$place" ] || { fail "no target or wind known for the exit"; return 1; }
        door_keys "$(count_log "")" $place | xdotool - &
        local door=$!
        wait_for_log "HangingOutOfPlaneState" 60 || { fail "no exit"; kill $door 2>/dev/null; return 1; }
        snap exit
        wait_for_log "CFreeFallState" 10 || { fail "no free fall"; kill $door 2>/dev/null; return 1; }
        # The picture a moment later, away from the aircraft.
        snap free-fall 0.7
        wait_for_log "Inflating canopy" 20 || { fail "no canopy out of its bag"; kill $door 2>/dev/null; return 1; }
        wait $door
        snap pull
    fi
    wait_for_log "CCanopyRideState" 20 || { fail "no canopy flight"; return 1; }
    # The verdict and the landing camera stay for the landing's two seconds
    # of wall clock, then the jump player's camera takes over: the pictures
    # are taken from when the landing's state has set the camera (its line
    # follows the verdict's), whatever the keys do.
    (wait_for_log " is in " 150 && wait_for_landing_state 10 && jump_step verdict) &
    local verdict=$!
    # After an opening the canopy dives and surges for its first few seconds,
    # the jumper under it out of the chase camera's sight: the picture comes
    # once it glides.
    snap canopy-flight $([ $at_door -eq 1 ] && echo 4 || echo 1)
    sleep 1
    # The caller may look at the hands on the rear risers before they leave them.
    if declare -F jump_hands_on_risers >/dev/null; then
        jump_hands_on_risers
    fi
    # The hands go from the rear risers to the toggles, which A and D pull.
    # Where one key drives both hands (the event copy), a key only brakes:
    # the jump starts heading for the target, and flies straight to it.
    # Otherwise the canopy is steered until the final approach, its keys let
    # go; all through one xdotool, started before (a busy machine starts a
    # process seconds late).
    if logged "Using Mod: EventCopy"; then
        tap x
        tap v
    else
        { echo "keydown x sleep 0.15 keyup x sleep 0.3 keydown v sleep 0.15 keyup v"; steer_by_log "$(count_log "")"; } |
            xdotool -
    fi
    # Hands up to the flare's cue, then both toggles down to the ground. The
    # keys go through an xdotool started before: a busy machine starts a
    # process late, and one started when the line is read sent them late.
    # A jump from the aircraft, steered back to the target, lands on the
    # landing area as the lesson does, into the first preset's wind.
    local flare_wind="${flare_wind:-}"
    if [ $at_door -eq 1 ] && [ -z "$flare_wind" ]; then
        flare_wind=$(target_and_wind | awk '{ printf "%.2f", sqrt($4 * $4 + $5 * $5) }')
    fi
    flare_keys "$(flare_line)" | xdotool -
    if ! logged "Collision with HSpeed="; then
        snap flare 0.3
    fi
    wait_for_log "Collision with HSpeed=" 90
    local landed=$?
    [ $landed -eq 0 ] || kill $verdict 2>/dev/null
    wait $verdict
    local judged=$?
    xdotool keyup a keyup d
    [ $landed -eq 0 ] || { fail "no landing"; return 1; }
    [ $judged -eq 0 ] || { fail "no verdict"; return 1; }
}

# How the last jump of the run tree's profile came in, from what the program
# wrote: the ground track of its last two seconds (the trajectory file) against
# the way into the wind (the jump's "Wind direction" row, the configuration's
# "WindDirection" of that name: the way the air moves), and the distance of
# the touch-down from the target of the drop zone the log names. Prints
# "<degrees off into the wind> <metres from the target>", nothing when a
# figure cannot be read.
final_approach() {
    local profile=../profiles/default/default.profile trajectory name wind target
    trajectory=$(grep -oE 'DataFile="[^"]*"' $profile 2>/dev/null | tail -1 | sed 's/DataFile="//; s/"$//')
    name=$(grep -oE '<Info Name="Wind direction">[^<]*' $profile 2>/dev/null | tail -1 | sed 's/.*>//')
    wind=$(grep -F "<WindDirection Name=\"$name\"" ../conf/conf.xml | head -1 | grep -oE 'Value="[^"]*"' |
        sed 's/Value="//; s/"$//')
    target=$(drop_zone_target)
    [ -s "../profiles/default/$trajectory" ] && [ -n "$wind" ] && [ -n "$target" ] || return
    tr -d '\n\t' <"../profiles/default/$trajectory" |
        grep -oE 'Pos="[^"]*" *Time="[^"]*" *Velocity="[^"]*"' |
        sed 's/Pos="//; s/" *Time="/ /; s/" *Velocity="/ /; s/"//' | tr ',' ' ' |
        awk -v wind="$wind" -v target="$target" '
            { x[NR] = $1; z[NR] = $3; t[NR] = $4; if ($6 < -1) down = NR }
            END {
                # The touch-down: the last point still sinking; after it the
                # canopy may drag the jumper any way.
                split(wind, w, ","); split(target, g, ",")
                for (i = down; i > 1 && t[down] - t[i] < 2; i--) ;
                dx = x[down] - x[i]; dz = z[down] - z[i]
                if (!down || dx * dx + dz * dz == 0) exit
                off = atan2(dz, dx) - atan2(-w[3], -w[1])
                while (off > 3.14159265) off -= 6.28318531
                while (off < -3.14159265) off += 6.28318531
                printf "%.0f %.0f\n", (off < 0 ? -off : off) * 57.2957795,
                    sqrt((x[down] - g[1]) ^ 2 + (z[down] - g[3]) ^ 2)
            }'
}
