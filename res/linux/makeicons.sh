#!/usr/bin/env bash
# Makes the small hicolor icons (16, 24 and 64 pixels) from the 256-pixel one, with
# ImageMagick; run it from this folder after the icons change, then ../windows/makeico.sh,
# which packs the same pictures into flarewick.ico.
set -euo pipefail
icons=share/icons/hicolor
large=$icons/256x256/apps/com.norvane.Flarewick.png
for size in 16 24 64; do
    mkdir -p $icons/${size}x${size}/apps
    # Without the time chunks, so that running it again changes no byte.
    convert "$large" -resize ${size}x${size} -define png:exclude-chunks=date,time \
        $icons/${size}x${size}/apps/com.norvane.Flarewick.png
done
