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
# yellow face, or nothing. From a canopy opened over the aircraft's line it
# shows at the bottom edge, between the instruments, most of the way in. It
# lies on the grass: a patch of its yellow counts
# where the picture is green a little above, below and to both sides of it
# (three of the four), which the canopy's yellow cells and the bright edges
# between them, against its dark cells and the sky, are not. The jumper's
# yellow trim lies in the middle of the screen, where the chase camera keeps
# him; the instruments are left out.
target_on_screen() {
    local candidates probes
    import -window root "$work/steer.png"
    candidates=$(convert "$work/steer.png" -alpha off -fuzz 12% -fill black +opaque "rgb(240,210,60)" \
        -fill white -opaque "rgb(240,210,60)" -fill black -draw "rectangle 945,420 1023,767" \
        -draw "rectangle 0,530 230,767" -draw "rectangle 300,615 725,715" \
        -define connected-components:verbose=true \
        -define connected-components:area-threshold=10 -connected-components 8 null: 2>/dev/null |
        awk '/srgba\(255,255,255/ {
                 split($2, b, /[x+]/); split($3, c, ","); area = $4
                 if (area < 20 || area > 3000) next
                 if (c[1] > 440 && c[1] < 590 && c[2] > 290 && c[2] < 470) next
                 m = 8; x = int(c[1]); y = int(c[2])
                 l = b[3] - m; r = b[3] + b[1] + m; t = b[4] - m; d = b[4] + b[2] + m
                 # At the picture'"'"'s edge a probe falls on the patch itself.
                 if (l < 0) l = b[3]; if (t < 0) t = b[4]
                 if (r > 1023) r = 1023; if (d > 767) d = 767
                 printf "%d %d %d %d %d %d %d\n", area, x, l, r, t, d, y
             }')
    [ -n "$candidates" ] || return
    # One fx per candidate: how many of its four neighbours are green.
    probes=$(echo "$candidates" | awk '{
        printf "%%[fx:(p{%d,%d}.g>p{%d,%d}.r+0.06&&p{%d,%d}.g>p{%d,%d}.b+0.06)+", $2, $5, $2, $5, $2, $5, $2, $5
        printf "(p{%d,%d}.g>p{%d,%d}.r+0.06&&p{%d,%d}.g>p{%d,%d}.b+0.06)+", $2, $6, $2, $6, $2, $6, $2, $6
        printf "(p{%d,%d}.g>p{%d,%d}.r+0.06&&p{%d,%d}.g>p{%d,%d}.b+0.06)+", $3, $7, $3, $7, $3, $7, $3, $7
        printf "(p{%d,%d}.g>p{%d,%d}.r+0.06&&p{%d,%d}.g>p{%d,%d}.b+0.06)] ", $4, $7, $4, $7, $4, $7, $4, $7
    }')
    paste -d' ' <(echo "$candidates") \
        <(convert "$work/steer.png" -alpha off -format "$probes" info: 2>/dev/null | tr ' ' '\n' | grep .) |
        awk '$8 >= 3 && $1 > best { best = $1; x = $2 } END { if (best) printf "%d", x }'
}

# Steers the canopy toward the landing target by where the target shows on
# the screen: the chase camera looks along the way the jumper flies, so a
# target left of the middle is to his left. Where it does not show (hidden
# behind the jumper, straight ahead; below the view, close; not yet in
# sight) he flies straight on: a jump from the aircraft opens facing back
# along the aircraft's line, into the wind and toward the target, and turns
# to look for it spun him round onto any heading. (An opened canopy may
# still turn 45-100 degrees on its own in its first seconds, which pictures
# a busy machine takes 3-12 s apart do not catch.) Run
# beside the jump and ended at the final approach's line: a picture of a
# busy machine's screen takes seconds, and the steering must not go on into
# the flare.
steer_to_target() {
    local x turn
    while ! logged "$final_line" && ! logged "Collision with HSpeed="; do
        x=$(target_on_screen)
        # What the steering saw and did, for a look after the jump.
        echo "$(date +%T.%N | cut -c1-12) target at ${x:-none}" >>"$work/steering.txt"
        if [ -z "$x" ]; then
            sleep 0.2
            continue
        fi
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

# How the last jump of the run tree's profile came in, from what the program
# wrote: the ground track of its last two seconds (the trajectory file) against
# the way into the wind (the jump's "Wind direction" row, the configuration's
# "WindDirection" of that name: the way the air moves), and the distance of
# the touch-down from the target of the drop zone the log names. Prints
# "<degrees off into the wind> <metres from the target>", nothing when a
# figure cannot be read.
final_approach() {
    local profile=../profiles/default/default.profile trajectory name wind dz target
    trajectory=$(grep -oE 'DataFile="[^"]*"' $profile 2>/dev/null | tail -1 | sed 's/DataFile="//; s/"$//')
    name=$(grep -oE '<Info Name="Wind direction">[^<]*' $profile 2>/dev/null | tail -1 | sed 's/.*>//')
    wind=$(grep -F "<WindDirection Name=\"$name\"" ../conf/conf.xml | head -1 | grep -oE 'Value="[^"]*"' |
        sed 's/Value="//; s/"$//')
    dz=$(grep -oE '\.\./data/[^ :]*\.dz' ../logs/dravonkel.log | tail -1)
    target=$(tr '\n\t' '  ' <"$dz" 2>/dev/null | grep -oE '<Target [^>]*>' | grep -oE 'Position="[^"]*"' |
        sed 's/Position="//; s/"$//')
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
