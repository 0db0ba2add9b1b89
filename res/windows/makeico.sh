#!/usr/bin/env bash
# Makes flarewick.ico (16 to 256 pixels) from the Linux icons, with ImageMagick, so that
# both systems show the same pictures; run it from this folder after ../linux/makeicons.sh.
set -euo pipefail
icons=../linux/share/icons/hicolor
sizes=()
for size in 16 24 32 48 64 128 256; do
    sizes+=("$icons/${size}x${size}/apps/com.norvane.Flarewick.png")
done
convert "${sizes[@]}" flarewick.ico
