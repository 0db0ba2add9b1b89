#!/usr/bin/env bash
# The info bar's buttons clicked with the mouse: Details... opens "What saving will
# change"; after the file changed on disk, Reload reads it again. The bar stands at the
# top of the window's client area, its buttons at its right end.
# Usage: infobar_mouse.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin infobar_mouse "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
# A line the editor does not keep: saving would change the file, and the bar says so.
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\nvolume = 11\r\n' >"$file"
e2e_editor "$file"
sleep 1 # the bar slides in

# Clicks the button at the right end of the bar.
click_bar_button() {
    e2e_geometry "$E2E_WINDOW"
    e2e_click "$E2E_WINDOW" $((E2E_W - ${1:-45})) 53 # below the menu bar, mid-bar under Xvfb's fonts
}

click_bar_button
e2e_dialog "What saving will change" >/dev/null
e2e_keys Escape
e2e_expect_gone "^What saving will change\$"

# Changed by another program while the editor is not active, then back to the editor.
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 2\r\n' >"$file"
cp "$file" "$E2E_WORK/changed.txt"
xdotool windowminimize --sync "$E2E_WINDOW" 2>/dev/null || true
e2e_activate "$E2E_WINDOW"
sleep 1 # the bar slides in
click_bar_button 40
e2e_expect_title "Flarewick by Norvane - trigger"
# What was reloaded is what is saved: the new load, not the old one.
e2e_keys Home ctrl+d ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 2\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 2\r\n' \
    >"$E2E_WORK/expected.txt"
e2e_expect_bytes "$file" "$E2E_WORK/expected.txt"

