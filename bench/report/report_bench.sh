#!/usr/bin/env bash
# korvalin --report against the mediainfo program on the same files: one
# process per file, the two interleaved, medians of the per-process wall
# times. `korvalin --version` is timed alongside: the start of a program
# linked to Qt Widgets, which the report pays before reading any file.
#   bench/report/report_bench.sh [build/app/korvalin] [files=100]
set -euo pipefail
korvalin=${1:-build/app/korvalin}
count=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -v error -nostdin -y \
    -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -c:a aac "$work/clip.mkv"
for i in $(seq "$count"); do cp "$work/clip.mkv" "$work/clip$i.mkv"; done

now() { date +%s%N; }
: >"$work/times"
for i in $(seq "$count"); do
    f="$work/clip$i.mkv"
    t0=$(now); env -u DISPLAY -u WAYLAND_DISPLAY "$korvalin" --report "$f" >/dev/null
    t1=$(now); mediainfo "$f" >/dev/null
    t2=$(now); env -u DISPLAY -u WAYLAND_DISPLAY "$korvalin" --version >/dev/null
    t3=$(now)
    echo "$(((t1 - t0) / 1000)) $(((t2 - t1) / 1000)) $(((t3 - t2) / 1000))" >>"$work/times"
done
median() { cut -d' ' -f"$1" "$work/times" | sort -n |
    awk '{a[NR] = $1} END {print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) / 1000}'; }
k=$(median 1) m=$(median 2) v=$(median 3)
echo "files: $count"
echo "korvalin --report  median: $k ms"
echo "mediainfo          median: $m ms"
echo "korvalin --version median: $v ms"
awk -v a="$k" -v b="$m" 'BEGIN {printf "ratio: %.2f (goal <= 1.20)\n", a / b}'
