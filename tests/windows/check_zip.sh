#!/usr/bin/env bash
# The portable zip holds both programs, the README as text and the example file, at its top.
set -euo pipefail
zip=$(ls "$1"/Flarewick-*-win64.zip)
listing=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' README.txt examples/ examples/trigger.txt flarewick.exe triggertool.exe | sort)
if [ "$(grep -v '/$' <<<"$listing")" != "$(grep -v '/$' <<<"$expected")" ]; then
    echo "the zip holds:"
    echo "$listing"
    exit 1
fi
unzip -p "$zip" README.txt | grep -q '^# Flarewick'
