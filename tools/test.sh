#!/usr/bin/env bash
# Installs, builds and runs every test. CI runs exactly this.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SDS_BUILD_DIR:-$top/build}"

# No sound card on CI machines: OpenAL's null back end keeps the sound code running.
[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

start=$(date +%s)
"$top/tools/build.sh"

# Every test runs once and must pass. Only the jumps flown by keys in real
# time (label "realtime") get a second try: a flare keyed a few frames late on
# a busy machine lands lower and harder. Those that needed it are listed at
# the end with what their first try said, so that a test failing one run in
# two does not pass unseen.
first="$build/Testing/Temporary/FirstTry.log"
# ctest leaves its list of failed tests as it was when none fails.
failures_of_last_run() {
    sed -n 's/^[0-9]*:\([A-Za-z0-9_]*\)$/\1/p' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null
}
status=0
rm -f "$build/Testing/Temporary/LastTestsFailed.log"
# Where a second try keeps its first try's pictures and logs.
kept="$build/test-artifacts/first-try"
rm -rf "$kept"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --output-log "$first" -LE lesson || status=$?
mapfile -t failed < <(failures_of_last_run)
# The lessons key a flare in real time and have no second try: they run
# after the rest, two at a time, so that the suite's own programs do not
# delay the keys a trainee's reaction is measured by.
rm -f "$build/Testing/Temporary/LastTestsFailed.log"
lesson_status=0
ctest --test-dir "$build" --output-on-failure -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" -L lesson || lesson_status=$?
mapfile -t lessons_failed < <(failures_of_last_run)
[ "$lesson_status" -eq 0 ] || [ ${#lessons_failed[@]} -gt 0 ] || lessons_failed+=("(ctest of the lessons, exit code $lesson_status)")
total=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
mapfile -t realtime < <(ctest --test-dir "$build" -N -L realtime | sed -n 's/^ *Test *#[0-9]*: //p')

# Why a test's first try failed: ctest's verdict and the test's own first
# failure lines.
reason() { # <test>
    awk -v name="$1" '
        $0 ~ "Test +#[0-9]+: " name " " { inside = 1; sub(/.*\*\*\*/, ""); print "ctest: " $0; next }
        inside && /Test +#[0-9]+: |^ +Start +[0-9]+: / { inside = 0 }
        inside && /^\[  FAILED  \] |^FAILED: / { print; if (++n == 3) exit }
    ' "$first" | sed 's/^/      /'
}

retried=()
lost=()
for name in "${failed[@]}"; do
    if printf '%s\n' "${realtime[@]}" | grep -qxF "$name"; then
        retried+=("$name")
    else
        lost+=("$name")
    fi
done
[ "$status" -eq 0 ] || [ ${#failed[@]} -gt 0 ] || lost+=("(ctest itself, exit code $status)")
lost+=("${lessons_failed[@]}")

again=()
if [ ${#retried[@]} -gt 0 ]; then
    echo "Second try of the real-time flights that failed: ${retried[*]}"
    # The second try writes over its pictures and logs: the first try's are
    # kept, so that a failure the second try hides can still be looked at.
    mkdir -p "$kept"
    find "$build/test-artifacts" -mindepth 1 -maxdepth 1 ! -path "$kept" -exec cp -r {} "$kept/" \; ||
        echo "The first try's pictures and logs could not all be kept in $kept"
    pattern="^($(IFS='|'; echo "${retried[*]}"))\$"
    rm -f "$build/Testing/Temporary/LastTestsFailed.log"
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "$pattern" || true
    mapfile -t again < <(failures_of_last_run)
fi

echo
for name in "${retried[@]}"; do
    if printf '%s\n' "${again[@]}" | grep -qxF "$name"; then
        lost+=("$name")
    else
        echo "Needed a second try: $name; its first try said:"
        reason "$name"
    fi
done
for name in "${lost[@]}"; do
    echo "Failed: $name"
done
echo "$(( total - ${#lost[@]} )) passed, ${#lost[@]} failed, ${#retried[@]} retried, in $(( $(date +%s) - start )) s"
[ ${#lost[@]} -eq 0 ]
