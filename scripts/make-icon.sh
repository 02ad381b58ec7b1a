#!/usr/bin/env bash
# Draws the program's icon (a viewfinder over a blue tile with a red shutter
# dot) and writes src/app/win32/vistrel.ico with the sizes Windows asks for,
# and the PNGs the Linux desktop takes (src/app/linux/vistrel-{48,256}.png).
# Run it again only to change the artwork; its output is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 256x256 xc:none \
  -fill '#1f4e8c' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill white \
  -draw 'rectangle 44,44 108,66' -draw 'rectangle 44,44 66,108' \
  -draw 'rectangle 148,44 212,66' -draw 'rectangle 190,44 212,108' \
  -draw 'rectangle 44,190 108,212' -draw 'rectangle 44,148 66,212' \
  -draw 'rectangle 148,190 212,212' -draw 'rectangle 190,148 212,212' \
  -fill '#e8413c' -draw 'circle 128,128 128,94' \
  "$work/icon-256.png"

sizes=(16 24 32 48 64 256)
inputs=()
for s in "${sizes[@]}"; do
  convert "$work/icon-256.png" -filter Lanczos -resize "${s}x${s}" "$work/icon-$s.png"
  inputs+=("$work/icon-$s.png")
done
convert "${inputs[@]}" src/app/win32/vistrel.ico
echo "wrote src/app/win32/vistrel.ico"
for s in 48 256; do
  convert "$work/icon-$s.png" -depth 8 -strip "src/app/linux/vistrel-$s.png"
done
echo "wrote src/app/linux/vistrel-48.png and vistrel-256.png"
