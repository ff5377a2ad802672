#!/bin/bash
# The site check over a generated site of 10,000 pages and 1,000 pictures with ten of each
# kind of problem planted in it (bench/projects/write_check_site.cpp), against Debian's
# linkchecker over the same folder with its external checks off (its default), in the same run:
#   - korvel --check-site must print exactly the planted findings, nothing else;
#   - its time, the fastest of RUNS, on every core and limited to two (taskset -c 0,1): goal at
#     most 2 s on two cores;
#   - linkchecker's time, one run, on every core; goal: ours at most 1/10 of it.
# Files are cached before any run counts. linkchecker is given the folder with a trailing slash,
# without which it checks the folder and goes no further.
#   bench/projects/site_check_vs_linkchecker.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-3}
korvel=$build/korvel
writer=$build/bench/projects/write_check_site
for program in "$korvel" "$writer"; do
    [ -x "$program" ] || { echo "build korvel and write_check_site first" >&2; exit 2; }
done
command -v linkchecker >/dev/null || { echo "linkchecker is missing: scripts/install-deps" >&2; exit 2; }

W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
# Run as root, linkchecker reads as the user nobody.
chmod 755 "$W"
"$writer" "$W" 2>/dev/null
echo "site: $(find "$W/site" -name '*.htm' | wc -l) pages, $(find "$W/site/images" -type f | wc -l) pictures, $(du -sm --apparent-size "$W/site" | cut -f1) MB"

check() { # [taskset prefix...]: one check, its lines in $W/found.txt
    env KORVEL_HOME="$W/home" "$@" "$korvel" --check-site "$W/site" >"$W/found.txt" 2>"$W/counts.txt" || [ $? = 1 ]
}
best() { # command...: the fastest of $runs wall-clock runs, in seconds
    local best=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
    done
    echo "$best"
}

check # caches the files
if ! diff -q "$W/expected.txt" "$W/found.txt" >/dev/null; then
    echo "FAILED: the check did not find exactly the planted findings:" >&2
    diff "$W/expected.txt" "$W/found.txt" | head -20 >&2
    exit 1
fi
echo "found: exactly the $(wc -l <"$W/expected.txt") planted lines ($(sed 's/^korvel: //' "$W/counts.txt"))"

ours_all=$(best check)
ours_two=""
if [ "$(nproc)" -ge 2 ]; then
    ours_two=$(best check taskset -c 0,1)
fi
start=$(date +%s.%N)
linkchecker --no-status "$W/site/" >"$W/linkchecker.txt" 2>/dev/null || true
end=$(date +%s.%N)
theirs=$(echo "$start $end" | awk '{ print $2 - $1 }')
echo "linkchecker: $(grep -E 'URLs checked' "$W/linkchecker.txt" | sed 's/^That.s it. //')"

awk -v all="$ours_all" -v two="${ours_two:-0}" -v lc="$theirs" -v cores="$(nproc)" 'BEGIN {
    printf "%-44s %8.3f s\n", "linkchecker, external checks off", lc
    printf "%-44s %8.3f s   %.3f of linkchecker\n", "korvel --check-site, " cores " cores", all, all / lc
    if (two > 0)
        printf "%-44s %8.3f s   %.3f of linkchecker (goals: at most 2 s, at most 0.1)\n", \
               "korvel --check-site, 2 cores (taskset -c 0,1)", two, two / lc
}'
