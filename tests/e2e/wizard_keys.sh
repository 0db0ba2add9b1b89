#!/usr/bin/env bash
# A trigger added through its wizard with the keyboard only: Insert opens the wizard, the
# arrow keys pick the kind, Enter goes through the pages, Ctrl+S saves; the saved file
# holds the kind the arrows picked. Usage: wizard_keys.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin wizard_keys "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' >"$file"
cp "$file" "$E2E_WORK/before.txt"
e2e_editor "$file"
e2e_expect_title "Flarewick by Norvane - trigger"

e2e_keys Insert
e2e_dialog "New Trigger" >/dev/null
# Power On is chosen first; Up wraps to the last kind and Down back to the first, and the
# kind below it (the kinds stand in two columns) is Contact Open. A page takes a moment to
# come (nothing outside the wizard tells when), and Enter before it would be lost.
e2e_keys Up Down Down Return
sleep 0.5
e2e_keys Return # the contact, 1
sleep 0.5
e2e_keys Return # the name the wizard offers; Finish
e2e_expect_gone "^New Trigger\$"
e2e_activate "$E2E_WINDOW"
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"

{ cat "$E2E_WORK/before.txt"; printf '\r\ntrigger = open, 1\r\n'; } >"$E2E_WORK/expected.txt"
e2e_expect_bytes "$file" "$E2E_WORK/expected.txt"

