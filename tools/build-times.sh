#!/usr/bin/env bash
# Where a fresh build's time goes: configures and builds the sources into a
# new build folder without the compiler cache, on the given cores, every
# command of the build timed, then sums the times by kind (compiling by
# folder, linking, the generators and the run tree) and lists the slowest.
#   tools/build-times.sh <new build folder> [cores, default 2 of the allowed]
# The commands' times are in <folder>/build-times.txt (seconds, then the
# command), the summary in <folder>/build-times-summary.txt and on the output.
# Prints build_fresh_minutes=<wall minutes> last. The installation
# (tools/install-deps.sh) is not part of it.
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
log="$build/build-times.txt"
: >"$log"

# Every recipe line of the build goes through this shell, which logs how
# long it took. One short write a line keeps the lines whole among parallel
# jobs.
shell="$build/timed-shell"
cat >"$shell" <<EOF
#!/bin/bash
start=\${EPOCHREALTIME/./}
/bin/sh "\$@"
status=\$?
took=\$(( \${EPOCHREALTIME/./} - start ))
line=\$(printf '%s' "\${*: -1}" | tr '\n' ' ')
# Short enough for one write: the start and the end, where the outputs are named.
[ \${#line} -le 3000 ] || line="\${line:0:1000} ... \${line: -1900}"
printf '%d.%03d %s\n' \$((took / 1000000)) \$((took % 1000000 / 1000)) "\$line" >>"$log"
exit \$status
EOF
chmod +x "$shell"

export CCACHE_DISABLE=1
started=$EPOCHREALTIME
taskset -c "$cores" cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE="${SDS_BUILD_TYPE:-RelWithDebInfo}" >"$build/configure.txt"
configured=$EPOCHREALTIME
taskset -c "$cores" make -C "$build" -j "$jobs" SHELL="$shell" >"$build/make.txt"
ended=$EPOCHREALTIME

# Kinds: compiling (-c <source>), linking, the build's own overhead (progress
# lines, dependency scans), the recursive makes (their time is their
# children's, left out of the sums) and the rest: the generators and copies.
awk -v configure="$(awk -v a="$started" -v b="$configured" 'BEGIN { print b - a }')" \
    -v wall="$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" -v cores="$jobs" -v top="$top" -v build="$build" '
    NF < 2 { next }
    {
        seconds = $1
        kind = "generator"
        if ($0 ~ / -c [^ ]+\.(cpp|cc|c|cxx)( |$)/) {
            kind = "compile"
            match($0, / -c [^ ]+/)
            source = substr($0, RSTART + 4, RLENGTH - 4)
            # A unity unit is in the build folder, under the folder of its sources.
            if (index(source, build "/") == 1)
                source = substr(source, length(build) + 2)
            else if (index(source, top "/") == 1)
                source = substr(source, length(top) + 2)
            split(source, part, "/")
            folder = part[1] "/" part[2]
            byFolder[folder] += seconds
            units[folder]++
            slow[source] = seconds
        } else if ($0 ~ /cmake_link_script/) {
            kind = "link"
        } else if ($0 ~ /cmake_echo_color|cmake_depends|cmake_progress/) {
            kind = "overhead"
        } else if ($2 ~ /^(make|gmake|\/usr\/bin\/gmake)$/) {
            next
        } else if (seconds >= 1) {
            command = $0
            sub(/^[^ ]+ /, "", command)
            others[substr(command, 1, 140)] += seconds
        }
        byKind[kind] += seconds
        count[kind]++
        total += seconds
    }
    END {
        printf "wall %.1f min (configure %.1f s) on %d cores; commands %.1f core-min\n", wall / 60, configure, cores, total / 60
        for (k in byKind) printf "  %-9s %5d commands %7.1f core-min\n", k, count[k], byKind[k] / 60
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
    }' "$log" | tee "$build/build-times-summary.txt"
