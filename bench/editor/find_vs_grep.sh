#!/bin/bash
# "All project files" over a generated site of 10,000 pages (about 200 MB), finding a text that
# occurs nowhere, from F3 to "Finished last file", against grep -rF over the same files in the
# same run (goal: at most 2x grep). Each side counts its fastest of five runs, files cached.
# Usage: bench/editor/find_vs_grep.sh [BUILD_DIR] [PAGES]
set -euo pipefail

build=${1:-build}
pages=${2:-10000}
tool="$build/bench/editor/bench_find_project"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$tool" generate "$dir/site" "$pages" 2>/dev/null
echo "site: $pages pages, $(du -sm "$dir/site" | cut -f1) MB"

best() { # command...: the fastest of five wall-clock runs, in seconds
    local best=""
    for run in 1 2 3 4 5; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null || true
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
    done
    echo "$best"
}

grep -rF xyzzy "$dir/site" >/dev/null || true # cache the files
grep_case=$(best grep -rF xyzzy "$dir/site")
grep_fold=$(best grep -rFi xyzzy "$dir/site")
korvel_case=$("$tool" search "$dir/site" xyzzy 5 case 2>/dev/null)
korvel_fold=$("$tool" search "$dir/site" xyzzy 5 2>/dev/null)

awk -v gc="$grep_case" -v gf="$grep_fold" -v kc="$korvel_case" -v kf="$korvel_fold" 'BEGIN {
    printf "%-40s %8.3f s\n", "grep -rF", gc
    printf "%-40s %8.3f s   %.2fx grep (goal: at most 2)\n", "All project files, case-sensitive", kc, kc / gc
    printf "%-40s %8.3f s\n", "grep -rFi", gf
    printf "%-40s %8.3f s   %.2fx grep -i\n", "All project files, ignoring case", kf, kf / gf
    printf "%-40s %8.2fx grep -rF\n", "  the same against case-sensitive grep", kf / gc
}'
