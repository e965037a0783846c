#!/usr/bin/env bash
# Renders the program's icon (resources/icons/kestrelframe.svg) into the PNG sizes of the hicolor
# theme under resources/icons/hicolor/. Run after changing the SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" kestrelframe.svg -o "hicolor/${size}x${size}/apps/kestrelframe.png"
done
