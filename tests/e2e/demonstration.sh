#!/usr/bin/env bash
# The demonstration run.sh gives without a display, under a virtual screen:
# the lesson's jump and the whole jump from the aircraft, flown by keys in
# real time (tests/e2e/fly.sh). Each step has its picture, the count-down
# shows no world's edge, the verdict the jumper, the jump player the
# trajectory; both jumps land on the feet. The pictures and logs are kept in
# the artifact folder.
#   demonstration.sh <run tree> <work folder> <artifact folder>
# Needs a display (xvfb-run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/e2e/common.sh"

rm -rf "$work" "$artifacts"
mkdir -p "$work" "$artifacts"
cd "$work"
"$top/tools/demo.sh" "$run" "$artifacts" >demo.txt 2>&1
code=$?
expect_code 0 $code "demonstration"
[ $code -eq 0 ] || sed 's/^/  demo: /' demo.txt >&2
# Each step has its picture, unless the demonstration said why it has none;
# the jump from the aircraft has its exit, free fall and pull.
for picture in 00-main-menu 01-drop-zone-menu 02-count-down 03-canopy-flight 04-flare 05-verdict 06-jump-log \
    07-trajectory 08-exit 09-free-fall 10-pull 11-canopy-from-aircraft 12-verdict-from-aircraft; do
    [ -s "$artifacts/$picture.png" ] || grep -q "^  ($picture: " demo.txt ||
        fail "demonstration: no $picture picture"
done
for picture in 08-exit 09-free-fall 10-pull; do
    [ -s "$artifacts/$picture.png" ] || fail "demonstration: no $picture picture of the jump from the aircraft"
done
grep -q "its pictures are in $artifacts" demo.txt || fail "demonstration: does not say where the pictures are"
# Both jumps land on the feet: the lesson flared at the lessons' cue, the
# jump from the aircraft out of the door over its spot and steered into the
# wind for its final approach, each by the program's log.
grep -qE "^  The lesson's verdict: (StandUp|Running) Landing$" demo.txt ||
    fail "demonstration: the lesson did not land on the feet ($(grep "The lesson's verdict" demo.txt))"
grep -qE "^  The verdict of the jump from the aircraft: (StandUp|Running) Landing$" demo.txt ||
    fail "demonstration: the jump from the aircraft did not land on the feet ($(grep "jump from the aircraft:" demo.txt))"
grep -F "Its final approach" demo.txt
expect_main_menu "$artifacts/00-main-menu.png"
expect_level_view "$artifacts/02-count-down.png" "demonstration: the count-down"
expect_jumper "$artifacts/02-count-down.png" "demonstration: the count-down"
expect_jumper "$artifacts/03-canopy-flight.png" "demonstration: the lesson's canopy flight"
expect_jumper "$artifacts/05-verdict.png" "demonstration: the verdict"
expect_trajectory "$artifacts/07-trajectory.png" "demonstration: the jump player"
expect_jumper "$artifacts/09-free-fall.png" "demonstration: the free fall"

if [ $failures -ne 0 ]; then
    echo "$failures checks failed; pictures and logs in $artifacts" >&2
    exit 1
fi
echo "All checks passed; pictures and logs in $artifacts"
