#!/usr/bin/env bash
# Where a fresh build's time goes: configures and builds the sources into a
# new build folder (Ninja, as tools/build.sh makes one) without the compiler
# cache, on the given cores, then sums the steps' times from Ninja's log by
# kind (compiling by folder, linking, the generators and the run tree) and
# lists the slowest.
#   tools/build-times.sh <new build folder> [cores, default 2 of the allowed]
# The steps' times are in <folder>/build-times.txt (seconds, kind, output),
# the summary in <folder>/build-times-summary.txt and on the output, with the
# machine's load before and after and the processor time of all the steps
# (which, unlike the steps' wall times, the other work on the machine hardly
# moves). Prints build_fresh_minutes=<wall minutes> last; on two cores also
# build_minutes_two_cores_busy=<the same> when the rest of the machine was
# busy (a load of at least its other cores before and after). The
# installation (tools/install-deps.sh) is not part of it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 <new build folder> [cores]" >&2; exit 2; }
build="$1"
cores="${2:-}"
if [ -z "$cores" ]; then
    cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
        awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }' | tail -2 | paste -sd,)
fi
jobs=$(echo "$cores" | tr ',' '\n' | awk -F- '{ n += ($2 == "" ? 1 : $2 - $1 + 1) } END { print n }')
[ ! -e "$build/CMakeCache.txt" ] || { echo "$build holds a build already: a fresh one needs a new folder" >&2; exit 1; }
mkdir -p "$build"
build="$(cd "$build" && pwd)"
load() { cut -d' ' -f1-3 /proc/loadavg; }

export CCACHE_DISABLE=1
load_before=$(load)
started=$EPOCHREALTIME
taskset -c "$cores" cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${SDS_BUILD_TYPE:-RelWithDebInfo}" >"$build/configure.txt"
configured=$EPOCHREALTIME
# ninja waits for every step, so its children's time is the steps'.
timed=()
[ ! -x /usr/bin/time ] || timed=(/usr/bin/time -f "%U %S" -o "$build/processor-time.txt")
taskset -c "$cores" "${timed[@]}" ninja -C "$build" -j "$jobs" >"$build/ninja.txt"
ended=$EPOCHREALTIME
load_after=$(load)

# Each step's kind from the rule that makes its output; a step with several
# outputs is logged once for each, with the same times, and counted once.
ninja -C "$build" -t targets all | sed -n 's/^\(.*\): \([A-Za-z_]*\)$/\2\t\1/p' >"$build/build-rules.txt"
awk -F'\t' '
    FNR == NR { rule[$2] = $1; next }
    /^#/ { next }
    {
        r = rule[$4]
        kind = r ~ /^CXX_COMPILER|^C_COMPILER/ ? "compile" : r ~ /LINKER/ ? "link" : r == "RERUN_CMAKE" ? "configure" : "generator"
        key = $1 " " $2 " " kind
        if (kind == "generator" && key in seen) next
        seen[key] = 1
        printf "%.3f %s %s\n", ($2 - $1) / 1000, kind, $4
    }' "$build/build-rules.txt" "$build/.ninja_log" >"$build/build-times.txt"

awk -v configure="$(awk -v a="$started" -v b="$configured" 'BEGIN { print b - a }')" \
    -v wall="$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" -v cores="$jobs" \
    -v before="$load_before" -v after="$load_after" -v rest=$(($(nproc --all) - jobs)) \
    -v processor="$(awk '{ print ($1 + $2) / 60 }' "$build/processor-time.txt" 2>/dev/null)" '
    {
        seconds = $1; kind = $2; output = $3
        if (kind == "compile") {
            # The folder of the target: the output lies below its CMakeFiles.
            split(output, part, "/")
            folder = part[1] "/" part[2]
            byFolder[folder] += seconds
            units[folder]++
            slow[output] = seconds
        } else if (kind == "generator" && seconds >= 1) {
            others[output] += seconds
        }
        byKind[kind] += seconds
        count[kind]++
        total += seconds
    }
    END {
        printf "wall %.1f min (configure %.1f s) on %d cores; steps %.1f core-min; processor %.1f core-min; load %s before, %s after\n", wall / 60, configure, cores, total / 60, processor, before, after
        for (k in byKind) printf "  %-9s %5d steps %7.1f core-min\n", k, count[k], byKind[k] / 60
        print "compiling by folder (core-min, units):"
        for (f in byFolder) printf "  %7.1f %4d %s\n", byFolder[f] / 60, units[f], f | "sort -rn"
        close("sort -rn")
        print "slowest units (s):"
        for (o in slow) printf "  %6.1f %s\n", slow[o], o | "sort -rn | head -25"
        close("sort -rn | head -25")
        print "generators and copies over 1 s (s):"
        for (c in others) printf "  %6.1f %s\n", others[c], c | "sort -rn | head -15"
        close("sort -rn | head -15")
        printf "build_fresh_minutes=%.1f\n", wall / 60
        split(before, b, " "); split(after, a, " ")
        if (cores == 2 && b[1] >= rest && a[1] >= rest)
            printf "build_minutes_two_cores_busy=%.1f\n", wall / 60
    }' "$build/build-times.txt" | tee "$build/build-times-summary.txt"
