# Sourced by the program's benchmark scripts. Builds the program, runs the
# calling script again under a virtual screen, and there gives it a run tree
# of its own in build/bench-work/<name> (bin/, logs/, profiles/, a fresh copy
# of conf/ or of $2, the built data/ or the data/ beside $2), entered as its
# bin/ folder. Sets $top, $build and $work. SDS_BENCH_XVFB set skips the build
# and the virtual screen (the caller has them), and SDS_BENCH_WORK_DIR puts
# the run trees elsewhere than build/bench-work.
#   source bench_tree.sh <name> [conf folder] -- "$@"
bench_name="$1"
bench_conf="${2:-}"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${SDS_BUILD_DIR:-$top/build}"

if [ -z "${SDS_BENCH_XVFB:-}" ]; then
    "$top/tools/build.sh" >/dev/null
    SDS_BENCH_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "${@:4}"
fi

[ -e /dev/snd ] || export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
work="${SDS_BENCH_WORK_DIR:-$build/bench-work}/$bench_name"
rm -rf "$work"
mkdir -p "$work/bin" "$work/logs" "$work/profiles"
cp -rL "${bench_conf:-$build/run/conf}" "$work/conf"
rm -f "$work/conf/settings.xml" "$work/conf/graphics.cfg"
# Another build's conf/ comes with that build's data/: its program may not
# read the data this build makes.
bench_data="$build/run/data"
[ -n "$bench_conf" ] && [ -d "$bench_conf/../data" ] && bench_data="$(cd "$bench_conf/../data" && pwd)"
ln -s "$bench_data" "$work/data"
cd "$work/bin"

# Ends the program: SIGTERM, ten seconds to go, then SIGKILL.
stop_program() { # <pid>
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# For a script that runs one program at a time as $pid, writing its log to
# $log; $run, when set, names the run in a failure.
logged() { grep -qF -- "$1" "$log" 2>/dev/null; }

end_program() {
    stop_program "$pid"
}

give_up() {
    echo "${run:+run $run: }$1 (see $work/logs/dravonkel.log)" >&2
    end_program
    exit 1
}

# Waits for the log line while the program runs.
await() { # <text> <seconds>
    local deadline=$((SECONDS + $2))
    until logged "$1"; do
        kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ] || give_up "no '$1' in the log"
        sleep 0.05
    done
}

# The program's own pointer follows the X pointer's relative motion: a sweep
# to the bottom right and back to the top left corner puts it at (0, 0).
pointer_to() { # <x> <y>
    xdotool mousemove 1023 767
    sleep 0.3
    xdotool mousemove 0 0
    sleep 0.3
    xdotool mousemove "$1" "$2"
    sleep 0.3
}

# A profile "trainee" of <count> jumps in the run tree, as the game mode
# writes them.
write_profile() { # <count>
    mkdir -p ../profiles/trainee
    awk -v n="$1" 'BEGIN {
        print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        print "<Profile Name=\"trainee\" Path=\"../profiles/trainee/\">"
        split("On target|Long spot", configuration, "|")
        for (i = 1; i <= n; ++i) {
            printf "<Jump Number=\"%d\" Location=\"Home Field\" DataFile=\"Jump_%d.trajectory\" StartPos=\"-128,61,0\" FinishPos=\"%d,0,%d\">", i, i, i % 17 - 8, i % 13 - 6
            printf "<Info Name=\"Jump #\">%d</Info>", i
            printf "<Info Name=\"Date and time\">2026-Jan-%02d %02d:%02d:00</Info>", i % 28 + 1, i % 24, i % 60
            printf "<Info Name=\"Configuration\">%s</Info>", configuration[i % 2 + 1]
            printf "<Info Name=\"Drop zone name\">Home Field</Info>"
            printf "<Info Name=\"Wind strength\" Units=\"Speed\">3.57632</Info>"
            printf "<Info Name=\"Wind direction\">Into the wind (Up wind)</Info>"
            printf "<Info Name=\"Exit weight\" Units=\"Mass\">72.5748</Info>"
            printf "<Info Name=\"Canopy size\" Units=\"Area\">20.4387</Info>"
            printf "<Info Name=\"Altitude\" Units=\"Distance\">60.96</Info>"
            printf "<Info Name=\"Landing\">Stand-up landing</Info>"
            printf "<Info Name=\"Distance to target\" Units=\"Distance\">%.2f</Info>", (i % 97) / 7
            print "</Jump>"
        }
        print "</Profile>"
    }' >../profiles/trainee/trainee.profile
}
