#!/usr/bin/env bash
# Installs, builds and runs every test. CI runs exactly this.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SDS_BUILD_DIR:-$top/build}"

# No sound card on CI machines: OpenAL's null back end keeps the sound code running.
[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

start=$(date +%s)
"$top/tools/build.sh"
# The end-to-end tests run the real program in real time; a virtual machine
# whose processors all stop for up to a tenth of a second at times can trip a
# keyed flare or a script's frame budget. A test that fails is run once more,
# and fails for good only when it fails again.
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2 -j "$(nproc)"
echo "All tests passed in $(( $(date +%s) - start )) s"
