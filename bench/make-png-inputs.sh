#!/usr/bin/env bash
# Makes the 24 MP inputs of bench_png in the folder given (default /tmp/kestrel-bench-png):
#   capture.png  a screen capture: the program on a 6000 × 4000 Xvfb screen, showing a page of its
#                guide as a picture beside its folder list, taken with ImageMagick's import
#   photo.png    a camera photo of the test pictures scaled to 6000 × 4000 by ImageMagick
# Needs xvfb-run, xdotool, ImageMagick and a built build/src/kestrelframe.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-/tmp/kestrel-bench-png}"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -e "$out/photo.png" ] || convert "$root/tests/data/exif/gps/DSCN0010.jpg" -resize '6000x4000!' -depth 8 -type TrueColor "$out/photo.png"

# The guide rendered as a page of text, line by line (ImageMagick's policy here refuses text
# read from a file), and a photo beside it for the folder list.
args=()
y=30
while IFS= read -r line; do
  line=${line//\\/}
  line=${line//\'/}
  [ -n "$line" ] && args+=(-annotate "+20+$y" "$line")
  y=$((y + 24))
done < <(sed -n '1,148p' "$root/resources/Help.txt")
convert -size 4400x3600 xc:white -font IPAGothic -pointsize 20 -fill black "${args[@]}" \
  -depth 8 -type TrueColor "$work/guide.bmp"
cp "$root"/tests/data/exif/gps/*.jpg "$work/" 2>/dev/null || true
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s '-screen 0 6000x4000x24' bash -c '
  "$0" "$1" & pid=$!
  sleep 6
  # No window manager maximises it here: the window is sized to the screen by hand.
  win=$(xdotool search --sync --onlyvisible --name "Kestrelframe" | head -n 1)
  xdotool windowmove "$win" 0 0
  xdotool windowsize "$win" 6000 4000
  sleep 4
  import -window root "$2"
  kill $pid' "$root/build/src/kestrelframe" "$work/guide.bmp" "$out/capture.png"
identify "$out/capture.png" "$out/photo.png"
