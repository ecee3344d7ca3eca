#!/bin/sh
# Makes the help window's sample video (resources/tutorial/TutorialSample.mp4): five
# seconds of a test picture with a tone, small enough to ship.
set -eu
out=${1:-"$(dirname "$0")/../resources/tutorial/TutorialSample.mp4"}
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=480x270:rate=25:duration=5" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" \
  -vf "drawtext=text='Transvelor sample':fontcolor=white:fontsize=28:box=1:boxcolor=0x121316AA:boxborderw=10:x=(w-text_w)/2:y=h-th-30" \
  -c:v libx264 -preset veryslow -crf 33 -pix_fmt yuv420p -c:a aac -b:a 32k -ac 1 -movflags +faststart \
  -metadata title="Transvelor sample" "$out"
