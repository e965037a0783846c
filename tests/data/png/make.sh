#!/usr/bin/env bash
# Makes the PNG test pictures of this folder with ImageMagick 6 from one 35 × 39 source: every
# colour type and depth, interlaced ones, transparency, and each picture's expected 8-bit RGB
# pixels laid on white (<name>.rgb, 3 bytes a pixel, rows top down) as ImageMagick reads them.
# Run from this folder; the pictures are committed, so the tests need no ImageMagick.
set -euo pipefail
src=$(mktemp --suffix=.miff)
trap 'rm -f "$src"' EXIT
# A colour gradient with a diagonal stripe, and alpha from 0 on the left to 255 on the right.
convert -size 35x39 gradient:'#ff2000-#0040ff' \( -size 39x35 gradient:'#00c000-#ffff80' -rotate 90 \) \
  -compose multiply -composite -fill '#102030' -draw 'line 0,0 34,38' \
  \( -size 39x35 gradient:white-black -rotate 90 \) -alpha off -compose copy_opacity -composite \
  -depth 16 "$src"
opaque=(-alpha off)
make() {  # name, output format prefix, ImageMagick arguments
  local name=$1 format=$2
  shift 2
  convert "$src" "$@" "$format$name.png"
  convert "$name.png" -background white -alpha remove -alpha off -depth 8 "rgb:$name.rgb"
}
make rgb8 PNG24: "${opaque[@]}" -depth 8
make rgb16 PNG48: "${opaque[@]}" -depth 16
make rgba8 PNG32: -depth 8
make rgba16 PNG64: -depth 16
make grey1 PNG: "${opaque[@]}" -colorspace gray -depth 1 -define png:bit-depth=1 -define png:color-type=0
make grey2 PNG: "${opaque[@]}" -colorspace gray -depth 2 -define png:bit-depth=2 -define png:color-type=0
make grey4 PNG: "${opaque[@]}" -colorspace gray -depth 4 -define png:bit-depth=4 -define png:color-type=0
make grey8 PNG: "${opaque[@]}" -colorspace gray -depth 8 -define png:bit-depth=8 -define png:color-type=0
make grey16 PNG: "${opaque[@]}" -colorspace gray -depth 16 -define png:bit-depth=16 -define png:color-type=0
make greyalpha8 PNG: -colorspace gray -depth 8 -define png:bit-depth=8 -define png:color-type=4
make greyalpha16 PNG: -colorspace gray -depth 16 -define png:bit-depth=16 -define png:color-type=4
make palette8 PNG8: "${opaque[@]}" -colors 200 -define png:bit-depth=8 -define png:color-type=3
make palette4 PNG8: "${opaque[@]}" -colors 16 -define png:bit-depth=4 -define png:color-type=3
make palette1 PNG8: "${opaque[@]}" -colors 2 -define png:bit-depth=1 -define png:color-type=3
make palette-trns PNG8: -channel A -threshold 50% +channel -colors 60
make rgb8-interlaced PNG24: "${opaque[@]}" -depth 8 -interlace PNG
make rgba16-interlaced PNG64: -depth 16 -interlace PNG
make palette4-interlaced PNG8: "${opaque[@]}" -colors 16 -define png:bit-depth=4 -define png:color-type=3 -interlace PNG
make grey1-interlaced PNG: "${opaque[@]}" -colorspace gray -depth 1 -define png:bit-depth=1 -define png:color-type=0 -interlace PNG
# 1 × 1 and an odd width in both kinds of row.
convert -size 1x1 xc:'#123456' PNG24:one.png && convert one.png -depth 8 rgb:one.rgb
