#!/bin/sh
# Makes the effects page's thumbnails (resources/icons/VisualEffects): one picture of our
# own, a sky with a sun over two hills, shown through the filters the conversion uses for
# each one-click effect, and the two overlays of a thumbnail button (frame with check mark
# when on, frame when hovered). Needs ffmpeg and ImageMagick's convert.
set -eu
out=${1:-"$(dirname "$0")/../resources/icons/VisualEffects"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
w=240 h=168    # drawn three times larger, then scaled down to the thumbnail
tw=80 th=56    # the thumbnail; its button is 84x60 with the overlays
scene="geq=lum='if(lt(Y,H*0.62-H*0.12*sin(X/W*3.1416*2)),40+Y/H*120+if(lt(hypot(X-W*0.72,Y-H*0.28),H*0.13),90,0),70+30*sin(X/9)*sin(Y/7))'\
:cb='if(lt(Y,H*0.62-H*0.12*sin(X/W*3.1416*2)),if(lt(hypot(X-W*0.72,Y-H*0.28),H*0.13),60,170-Y/H*40),95)'\
:cr='if(lt(Y,H*0.62-H*0.12*sin(X/W*3.1416*2)),if(lt(hypot(X-W*0.72,Y-H*0.28),H*0.13),180,110),105)'"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=black:size=${w}x${h}:duration=1,format=yuv444p,$scene" \
  -frames:v 1 "$tmp/scene.png"
thumb() {  # name filter
  ffmpeg -hide_banner -loglevel error -y -i "$tmp/scene.png" \
    -vf "$2,scale=${tw}:${th}:flags=lanczos,format=rgb24" -frames:v 1 "$out/$1.png"
}
# A tall strip of the scene in the middle of a blurred copy, as the side fill makes it.
thumb FixVertVideo "crop=iw*0.42:ih:iw*0.5:0,split=2[a][b];[a]scale=${w}:${h},boxblur=lr=12:lp=2[bg];[b]scale=-2:${h}[fg];[bg][fg]overlay=x=(W-w)/2:y=0"
thumb FishEye "lenscorrection=k1=-0.3:k2=-0.15"
thumb Ombrelune "curves=r='0/0 0.5/0.40 1/0.88':g='0/0 0.5/0.47 1/0.94':b='0/0.10 0.5/0.60 1/1'"
thumb Wood "curves=r='0/0.06 0.5/0.60 1/1':g='0/0.03 0.5/0.47 1/0.90':b='0/0 0.5/0.34 1/0.74'"
thumb BlackWhite "hue=s=0"
thumb Vignette "vignette=angle=0.8:x0=w*0.5:y0=h*0.5"
thumb SharpenHigh "unsharp=5:5:2:5:5:0"
# The overlays, drawn over the whole 84x60 button from its top left corner.
convert -size 84x60 xc:none -fill none -stroke '#94A6FF' -strokewidth 2 -draw "roundrectangle 1,1 82,58 4,4" \
  -fill '#94A6FF' -stroke none -draw "circle 72,12 72,3" \
  -fill none -stroke '#FFFFFF' -strokewidth 2 -draw "polyline 67,12 71,16 77,8" "$out/FrameAndCheckmark.png"
convert -size 84x60 xc:none -fill none -stroke '#94A6FF80' -strokewidth 2 -draw "roundrectangle 1,1 82,58 4,4" \
  "$out/FrameHover.png"
