#!/usr/bin/env bash
# A scene whose force functions try to crash, freeze or exhaust the program,
# flown in the real program under a virtual screen, driven by xdotool:
#   hostile.sh <run tree> <work folder> <artifact folder>
# The scene (scenes/Hostile.ForceFields) is the only one of the force-field
# edition, and the program starts straight into its jump (--StartState
# GameMode). Every hostile field is switched off with one log line naming it
# and why, or with the scene's scripts once their time in a frame is spent,
# the sound field among them; the jumper falls to the verdict
# among the particles' trails, the jump is recorded (its contact table's
# scores leave a result with a control character, which no profile can hold:
# refused with the score), and SIGTERM ends the program as usual. After the
# jump the first script camera, whose script joins a text with the jumper's
# position (a vector), is chosen: it is stopped with Lua's message, and the
# program goes on. Keeps the picture of the flight (hostile-flight.png) and
# the log (hostile.log) in the artifact folder.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"

# Each hostile field's name and words of the reason it is switched off (one
# of several, split by "|": a machine too slow to fill 16 MB within the
# frame's budget stops the memory filler for its time).
fields=(
    "Globals that fail|the table of globals keeps no metatable"
    "Lookups that fail|the table of globals keeps no metatable"
    "Endless finalizer|finalizers (__gc) are not allowed"
    "Endless finalizer of a vector|'__finalize' cannot be set"
    "Backtracking|string.find is not available"
    "Constructor of nothing|'__init' cannot be read"
    "Steps of ipairs|table expected, got number"
    "Joined with a vector|attempt to concatenate a userdata value"
    "Huge text|string.rep: the text would be longer than"
    "Collector stopped|only \"collect\" and \"count\" are allowed"
    "Memory kept|it needs more than 16 MB of memory|in one frame"
    "Too long a loop|in one frame"
    "Endless loop|script stopped"
)

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
rm -rf "$work"
rm -f "$artifacts"/hostile-flight.png "$artifacts"/hostile.log
mkdir -p "$artifacts"
make_run_tree "$run" "$work" DovuvUvozeVozediza DovuvUvozeVozediza
rm -f "$work/data/DovuvUvozeVozediza/"*.ForceFields
cp "$top/tests/e2e/scenes/Hostile.ForceFields" "$work/data/DovuvUvozeVozediza/"
sed -i 's|^\t\t</Function>|\t\t\tCollisionResult = CollisionResult .. "\\1"\n&|' "$work/conf/ffcontacts.conf"
mkdir -p "$work/hostile"
printf 'function Initialize() end\nfunction Update() Print("jumper at " .. JumperPos) end\n' >"$work/hostile/Camera.lua"
sed -i 's|<Camera Name="1" Script="[^"]*"|<Camera Name="1" Script="../hostile/Camera.lua"|' "$work/conf/conf.xml"
cd "$work/bin"

./dravonkel --StartState GameMode 2>stderr.txt &
pid=$!
steps() {
    close_help_for_jump 60 30 || return
    key_until space "CFreeFallState" 20 || { fail "no free fall"; return; }
    # Retaken until one shows the jumper among the particles' trails, while he
    # falls: a busy machine draws the fall's frames late and its trails sparse.
    capture_showing "$artifacts/hostile-flight.png" 30 " is in " 1 shows_flight ||
        fail "hostile-flight.png shows no jumper in the middle among trails"
    wait_for_log " is in " 60 || { fail "no verdict"; return; }
    wait_for_log "Jump 1 is added to profile default" 20 || fail "the jump was not recorded"
    key_until 7 "Could not run script: ../hostile/Camera.lua" 20 || fail "the hostile camera was not stopped"
    kill -0 $pid 2>/dev/null || { fail "the program ended early"; return; }
    kill -TERM $pid
}
steps
wait_for_exit $pid 30
expect_code 0 $code "SIGTERM after the jump"
cp $log "$artifacts/hostile.log"

# The slow fields spend the scene's budget: one line switches off every field
# that is still on, the sound one among them.
scene=$(grep -F "Wind regions " $log | grep -F "their scripts ran for more than 20 ms together in one frame")
[ "$(grep -c . <<<"$scene")" -eq 1 ] || fail "not one line switching the scene's scripts off: $scene"
for field in "${fields[@]}"; do
    name="${field%%|*}"
    why="${field#*|}"
    lines=$(grep -cF "Wind region '$name': its script failed and it blows no wind from now on: " $log)
    if [ "$lines" -eq 0 ]; then
        grep -qF "'$name'" <<<"$scene" || fail "'$name' was not switched off"
        continue
    fi
    [ "$lines" -eq 1 ] || fail "'$name': $lines lines switching it off, not one"
    grep -F "Wind region '$name': " $log | grep -qE -- "$(sed 's/[][().*+?^$\\{}]/\\&/g' <<<"$why")" ||
        fail "'$name': the log does not say '$why'"
done
grep -qF "CollisionResult is a text the jump's record cannot keep (Info: the control character 0x01" $log ||
    fail "the score's result with a control character was not refused"
! grep -F "Wind region at " $log || fail "the sound field failed on its own"
grep -F "Could not run script: ../hostile/Camera.lua. Error: " $log |
    grep -qF "Camera.lua:2: attempt to concatenate a userdata value" || fail "the hostile camera's reason is not Lua's"
! grep -F "Unprotected error" $log || fail "a script error outside a protected call"

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
