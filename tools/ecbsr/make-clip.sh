#!/usr/bin/env bash
# A lossless 1080p clip of 250 frames that pans across the five held-out Plasma photographs (2 s each),
# the original for the whole-video measurement (UpscaleBenchmark --clip). No Debian package we know of
# carries real video frames of this size.
set -euo pipefail
out="${1:-held-out-1080p.mkv}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
i=0
for name in BytheWater EveningGlow Kite OneStandsOut Path; do
  ffmpeg -v error -y -loop 1 -framerate 25 -t 2 -i "/usr/share/wallpapers/$name/contents/images/2560x1600.jpg" \
    -vf "scale=2240:1400:flags=area,crop=1920:1080:x='t*160':y='t*50',format=yuv420p" \
    -c:v ffv1 -threads 1 "$tmp/$i.mkv"
  echo "file '$tmp/$i.mkv'" >> "$tmp/list.txt"
  i=$((i + 1))
done
ffmpeg -v error -y -f concat -safe 0 -i "$tmp/list.txt" -c copy "$out"
