#!/usr/bin/env bash
# Closing the window with unsaved changes asks "Save changes to ... before closing?";
# each answer does what it says: Save writes the file and closes, Don't Save closes and
# leaves the file as it was, Cancel keeps the window and its changes.
# Usage: close_question.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin close_question "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\ntrigger = open, 1\r\naction = 1, stop\r\n' \
    >"$E2E_WORK/before.txt"
# The first trigger duplicated right after it.
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\ntrigger = open, 1\r\naction = 1, stop\r\n' \
    >"$E2E_WORK/edited.txt"

# Opens the file, duplicates its first trigger, and asks to close the window.
edit_and_close() {
    cp "$E2E_WORK/before.txt" "$file"
    e2e_editor "$file"
    e2e_expect_title "Flarewick by Norvane - trigger"
    e2e_keys Home ctrl+d
    e2e_expect_title "*Flarewick by Norvane - trigger"
    e2e_keys alt+F4
    e2e_dialog "Flarewick" >/dev/null
}

editor_gone() { ! kill -0 "$E2E_EDITOR" 2>/dev/null; }

edit_and_close
e2e_keys Return # Save, the default button
e2e_wait "the editor to end after Save" editor_gone
e2e_expect_bytes "$file" "$E2E_WORK/edited.txt"

edit_and_close
e2e_keys alt+n # Don't Save
e2e_wait "the editor to end after Don't Save" editor_gone
e2e_expect_bytes "$file" "$E2E_WORK/before.txt"

edit_and_close
e2e_keys Escape # Cancel
e2e_expect_gone "^Flarewick\$"
kill -0 "$E2E_EDITOR" 2>/dev/null || e2e_fail "the editor ended after Cancel"
e2e_expect_title "*Flarewick by Norvane - trigger"
cmp -s "$file" "$E2E_WORK/before.txt" || e2e_fail "Cancel changed the file"

