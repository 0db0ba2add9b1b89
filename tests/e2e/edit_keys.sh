#!/usr/bin/env bash
# The Edit menu through its keys, as a keyboard user edits: Copy (of a trigger, and of an
# action once Right opened its trigger), Duplicate, Undo, Redo,
# Paste (text another program copied), Find, and the context menu through the Menu key;
# then Ctrl+S, and the saved bytes are the ones expected. Usage: edit_keys.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin edit_keys "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\ntrigger = open, 1\r\naction = 1, stop\r\n' >"$file"
e2e_editor "$file"
e2e_expect_title "Flarewick by Norvane - trigger"

# Copy: the first trigger as file text.
e2e_keys Home ctrl+c
e2e_expect_clipboard $'\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n'
# Right opens it, its groups too: the records it was read with are there to copy.
e2e_keys Right Down Down Down ctrl+c
e2e_expect_clipboard $'action = 1, load, 1\r\n'
e2e_keys Home

# Duplicate, undo it, redo it: the title tells whether there is something to save.
e2e_keys ctrl+d
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys ctrl+z
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_keys ctrl+y
e2e_expect_title "*Flarewick by Norvane - trigger"

# Paste what another program put on the clipboard.
e2e_set_clipboard $'// Bell\r\ntrigger = midi_note_on, 60\r\naction = 1, hold'
e2e_keys ctrl+v

# Find a title, go to it with Enter, and copy what it selected.
e2e_keys ctrl+f
e2e_type "contact"
e2e_keys Return Escape
e2e_keys ctrl+c
e2e_expect_clipboard $'\r\ntrigger = open, 1\r\naction = 1, stop\r\n'

# The context menu through the Menu key: move the found trigger up.
e2e_keys Menu
sleep 0.5
e2e_keys u u Return # "u" is in Duplicate first, then in Move Up
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_crlf "$E2E_WORK/expected.txt" <<'TEXT'

// Doors open
trigger = poweron
action = 1, load, 1

// Doors open
trigger = poweron
action = 1, load, 1

trigger = open, 1
action = 1, stop

// Bell
trigger = midi_note_on, 60
action = 1, hold
TEXT
e2e_expect_bytes "$file" "$E2E_WORK/expected.txt"

# Keys typed into the find field edit the field, not the tree: Ctrl+C copies the field's
# text, Alt+Down, Delete and Insert change nothing of the document.
e2e_keys ctrl+f
e2e_type "doors"
e2e_keys ctrl+a ctrl+c
e2e_expect_clipboard "doors"
e2e_keys alt+Down Delete Insert alt+Up
sleep 0.3
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_keys Escape
