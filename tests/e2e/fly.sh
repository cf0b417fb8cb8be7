# Flying a jump by keys in the real program under a virtual screen, from the
# closed help screen of the first jump to the landing's verdict. Shared by the
# end-to-end jump (tests/e2e/jump.sh) and the demonstration (tools/demo.sh);
# sourced after common.sh. Each step waits on the phase lines of the log, so
# that a jump started later in its course (under the canopy) skips the steps
# it has no phase for. The caller defines jump_step <step>, called from a
# process of its own as each step is reached (count-down, exit, free-fall,
# pull, canopy-flight, flare, verdict), to keep its picture, and may define
# jump_hands_on_risers, called under canopy before the hands leave the risers.

tap() { # <key>
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.3
}

hold() { # <key> <seconds>
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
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

# The shipped aircraft starts 700 m east of the target, on its line, and flies
# west at 50 m/s once the count-down is over. Out of the door some 100 m short
# of the target and pulled soon, the jumper is thrown on some 150 m past it;
# the canopy opens some 150 m up facing back east, into the wind (which blows
# west), and flies on over the target, steered toward it where it shows.
door_seconds=12
# Under the canopy the jumper logs each whole metre of his height from 30 m
# down: the steering toward the target stops at this one, and the canopy flies
# its final approach straight.
final_line="Under canopy at 25 m"
# The flare is keyed as a trainee keys it, by the lessons' cue (conf.xml
# "FlareCue": the run tree's row for the wind of $flare_wind m/s, the first
# that reaches it, else the last; the light winds' by default; in the unit of
# $flare_units, "Feet" by default as the shipped settings show): a reaction
# after the altimeter's read-out changes to it, which the log writes
# ("Altimeter reads <value>") in the frame it shows. $flare_step keys it a
# step of the read-out (equipment.xml's "NearGround" marks) early (-1) or
# late (1) instead.
flare_reaction=0.15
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

# A jump from the aircraft may come down off the landing area, where the
# ground lies metres under the altimeter's zero: its flare is keyed by the
# height over the ground under the jumper, which the log counts too (the
# body's middle, the feet 0.65 m below it). Sinking about 2.9 m/s, 0.3 s
# after "5 m" the feet are some 3.5 m up, in the middle of the light winds'
# window (3.25-3.75 m in still air, 2.5-3.75 m into 8 mph).
ground_flare_line="Under canopy at 5 m"
ground_flare_reaction=0.3

# Reads the log as it is written and prints xdotool's commands that pull both
# toggles the reaction (seconds, the trainee's by default) after the line
# comes, and take the program's own picture of that frame, nothing if the
# jumper touches down first.
flare_keys() { # <line> [<reaction>]
    local line cue="$1" reaction="${2:-$flare_reaction}"
    while IFS= read -r line; do
        case "$line" in
        *"Collision with HSpeed="*) return ;;
        *"$cue") echo "sleep $reaction keydown a keydown d key F12"; return ;;
        esac
    done < <(timeout $((120 * slowness)) tail -n +1 -F ../logs/dravonkel.log 2>/dev/null)
}

# Where the landing target shows on the screen: the x of the middle of its
# yellow face, or nothing. The canopy's yellow cells are far larger, the
# jumper's yellow trim lies in the middle of the screen, where the chase
# camera keeps him; the instruments are left out.
target_on_screen() {
    import -window root "$work/steer.png"
    convert "$work/steer.png" -alpha off -fuzz 12% -fill black +opaque "rgb(240,210,60)" \
        -fill white -opaque "rgb(240,210,60)" -fill black -draw "rectangle 945,420 1023,767" \
        -draw "rectangle 0,680 1023,767" -define connected-components:verbose=true \
        -define connected-components:area-threshold=10 -connected-components 8 null: 2>/dev/null |
        awk '/srgba\(255,255,255/ {
                 split($3, c, ","); area = $4
                 if (area < 20 || area > 3000) next
                 if (c[1] > 440 && c[1] < 590 && c[2] > 290 && c[2] < 470) next
                 if (area > best) { best = area; x = c[1] }
             }
             END { if (best) printf "%d", x }'
}

# Steers the canopy toward the landing target by where the target shows on
# the screen: the chase camera looks along the way the jumper flies, so a
# target left of the middle is to his left. Not seen yet, it is looked for by
# turning left; seen before, it is now under him or behind. Run beside the
# jump and ended at the final approach's line: a picture of a busy machine's
# screen takes seconds, and the steering must not go on into the flare.
steer_to_target() {
    local x turn seen=0
    while ! logged "$final_line" && ! logged "Collision with HSpeed="; do
        x=$(target_on_screen)
        if [ -z "$x" ]; then
            [ $seen -eq 0 ] && hold a 0.6
            continue
        fi
        seen=1
        x=$((x - 512))
        turn=$(awk -v x="$x" 'BEGIN { t = (x < 0 ? -x : x) / 800; if (t > 0.6) t = 0.6; printf "%.2f", t }')
        if [ "$x" -lt -60 ]; then
            hold a "$turn"
        elif [ "$x" -gt 60 ]; then
            hold d "$turn"
        else
            sleep 0.5
        fi
    done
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
    # The chase camera (the steering looks where the target shows), the
    # first view of some editions only.
    tap 7
    if [ $at_door -eq 1 ]; then
        sleep $door_seconds
        tap space # out of the door, hanging on
        wait_for_log "HangingOutOfPlaneState" 10 || { fail "no exit"; return 1; }
        snap exit
        tap space # let go
        wait_for_log "CFreeFallState" 10 || { fail "no free fall"; return 1; }
        # Pulled at once (the aircraft flies 200 m over the ground); the
        # picture a moment later, away from the aircraft.
        snap free-fall 0.7
        tap space
        wait_for_log "Inflating canopy" 20 || { fail "no canopy out of its bag"; return 1; }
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
    tap x
    tap v
    # Where one key drives both hands (the event copy), a key only brakes:
    # the jump starts heading for the target, and flies straight to it.
    # Otherwise the steering stops at the final approach, its keys let go.
    if ! logged "Using Mod: EventCopy"; then
        steer_to_target &
        local steering=$!
        until logged "$final_line" || logged "Collision with HSpeed="; do
            kill -0 $steering 2>/dev/null || break
            sleep 0.05
        done
        kill $steering 2>/dev/null
        wait $steering 2>/dev/null
        xdotool keyup a keyup d
    fi
    # Hands up to the flare's cue, then both toggles down to the ground. The
    # keys go through an xdotool started before: a busy machine starts a
    # process late, and one started when the line is read sent them late.
    if [ $at_door -eq 1 ]; then
        flare_keys "$ground_flare_line" $ground_flare_reaction | xdotool -
    else
        flare_keys "$(flare_line)" | xdotool -
    fi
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
