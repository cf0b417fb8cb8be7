#!/usr/bin/env bash
# Remakes the README's pictures in docs/images: runs the demonstration
# (tools/demo.sh) on the build's run tree on a virtual screen of 1024 x 768,
# then shrinks four of its pictures to 640 px wide as JPEG files: the main
# menu, canopy flight over the drop zone, the lesson's verdict and the jump
# player with the trajectory. Run it after a build when the look changes.
#   tools/readme-images.sh [run tree]   (default build/run)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run="${1:-${SDS_BUILD_DIR:-$top/build}/run}"
[ -x "$run/bin/dravonkel" ] || { echo "No program in $run/bin: build first (tools/build.sh)" >&2; exit 1; }
out="$top/docs/images"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT

# The lesson's part of the demonstration is enough, but the demonstration
# runs whole: its pictures are taken as the jumps reach their steps.
xvfb-run -a -s "-screen 0 1024x768x24" "$top/tools/demo.sh" "$run" "$shots"

mkdir -p "$out"
for pair in 00-main-menu:main-menu 03-canopy-flight:canopy-flight \
            05-verdict:verdict 07-trajectory:jump-player; do
    from="$shots/${pair%%:*}.png"
    to="$out/${pair#*:}.jpg"
    [ -e "$from" ] || { echo "The demonstration kept no ${pair%%:*}.png" >&2; exit 1; }
    convert "$from" -resize 640x -strip -interlace JPEG -quality 82 "$to"
    echo "  $to ($(( $(stat -c %s "$to") / 1024 )) KB)"
done
