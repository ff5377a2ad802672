#!/bin/bash
# Remove Tags on the in-memory memo and in a document window against C-locale
# sed over the same page. Prints the time per MB at 2 and 20 MB, how far it
# stays linear, and the ratios to sed on 20 MB (goals: at most 0.5 in memory,
# at most 2 in a window); also Bulleted over 100,000 lines.
# Each side counts its fastest of five runs, in wall-clock time and in CPU
# time (user + system); on a busy machine the CPU figures are the fair ones.
# Usage: bench/editor/remove_tags_vs_sed.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build}
tools="$build/bench/editor"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The benchmark generates the very same bytes in memory.
"$tools/write_html_page" 20000000 "$dir/page.html"

TIMEFORMAT='%3R %3U %3S'
for run in 1 2 3 4 5; do
    { time LC_ALL=C sed 's/<[^>]*>//g' "$dir/page.html" >/dev/null; } 2>>"$dir/sed.times"
done

"$tools/bench_tags" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$dir/bench.csv" 2>/dev/null
"$tools/bench_tags_window" --benchmark_filter='removeTagsInWindow/20000000' \
    --benchmark_format=csv 2>/dev/null | grep -v '^name' >>"$dir/bench.csv"

awk '
    FILENAME ~ /sed.times$/ {
        wall = $1 * 1000; cpu = ($2 + $3) * 1000
        if (sed_wall == "" || wall < sed_wall) sed_wall = wall
        if (sed_cpu == "" || cpu < sed_cpu) sed_cpu = cpu
        next
    }
    { split($0, f, ","); gsub(/"/, "", f[1]) }
    f[1] == "removeTagsFromText/2000000_min" { small_wall = f[3]; small_cpu = f[4] }
    f[1] == "removeTagsFromText/20000000_min" { large_wall = f[3]; large_cpu = f[4] }
    f[1] == "bulletedList/100000_min" { bulleted_wall = f[3]; bulleted_cpu = f[4] }
    f[1] == "removeTagsInWindow/20000000/iterations:3" { window_wall = f[3]; window_cpu = f[4] }
    END {
        printf "%-36s %10s %10s\n", "", "wall", "cpu"
        printf "%-36s %7.2f ms %7.2f ms\n", "Remove Tags, 2 MB", small_wall, small_cpu
        printf "%-36s %7.2f ms %7.2f ms\n", "Remove Tags, 20 MB", large_wall, large_cpu
        printf "%-36s %7.3f ms %7.3f ms\n", "  per MB at 2 MB", small_wall / 2, small_cpu / 2
        printf "%-36s %7.3f ms %7.3f ms\n", "  per MB at 20 MB", large_wall / 20, large_cpu / 20
        printf "%-36s %10.2f %10.2f   (goal: at most 1.5)\n", "  per MB, 20 MB / 2 MB",
               (large_wall / 20) / (small_wall / 2), (large_cpu / 20) / (small_cpu / 2)
        printf "%-36s %7.2f ms %7.2f ms\n", "LC_ALL=C sed, 20 MB", sed_wall, sed_cpu
        printf "%-36s %10.2f %10.2f   (goal: at most 0.5)\n", "Remove Tags / sed, 20 MB",
               large_wall / sed_wall, large_cpu / sed_cpu
        printf "%-36s %7.2f ms %7.2f ms\n", "Remove Tags in a window, 20 MB", window_wall, window_cpu
        printf "%-36s %10.2f %10.2f   (goal: at most 2)\n", "  in a window / sed, 20 MB",
               window_wall / sed_wall, window_cpu / sed_cpu
        printf "%-36s %7.2f ms %7.2f ms\n", "Bulleted over 100,000 lines", bulleted_wall, bulleted_cpu
    }' "$dir/sed.times" "$dir/bench.csv"
