#!/usr/bin/env bash
# Makes flarewick.ico (16 to 256 pixels) from the Linux icons, with ImageMagick; run it
# from this folder after the icons change.
set -euo pipefail
icons=../linux/share/icons/hicolor
large=$icons/256x256/apps/com.norvane.Flarewick.png
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in 16 24 64; do
    convert "$large" -resize ${size}x${size} "$scratch/$size.png"
done
convert "$scratch/16.png" "$scratch/24.png" $icons/32x32/apps/com.norvane.Flarewick.png \
    $icons/48x48/apps/com.norvane.Flarewick.png "$scratch/64.png" \
    $icons/128x128/apps/com.norvane.Flarewick.png "$large" flarewick.ico
