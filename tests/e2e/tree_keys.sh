#!/usr/bin/env bash
# Keys in the tree when nothing is selected (just after an open, after a click below the
# items, in a new document) do nothing harmful: the toolkit's keys that open, close or
# activate the current item would act on the hidden root. And after an open whose reader
# showed a box, the keys go to the tree, not to the bar's button. A letter goes to the
# shown rows.
# Usage: tree_keys.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin tree_keys "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Late show\r\ntrigger = poweron\r\naction = 2, start, 3\r\n' >"$file"
alive() { kill -0 "$E2E_EDITOR" 2>/dev/null || e2e_fail "the editor ended ($1)"; }
no_assertion() {
    ! grep -q "^flarewick: assertion" "$E2E_WORK/editor.log" || e2e_fail "an assertion ($1): $(grep "^flarewick: assertion" "$E2E_WORK/editor.log")"
}
keys_at_root() {
    local key
    for key in Return space minus asterisk plus KP_Subtract KP_Multiply KP_Add KP_Enter; do
        e2e_keys "$key"
        alive "$key, $1"
        no_assertion "$key, $1"
    done
    # Nothing of the document changed: none of them was an edit.
    e2e_expect_title "${2:-Flarewick by Norvane - trigger}"
}

e2e_editor "$file"
keys_at_root "just after the open"

# A click below the last item clears the selection.
e2e_keys Home
e2e_geometry "$E2E_WINDOW"
e2e_click "$E2E_WINDOW" 200 250
keys_at_root "after a click below the items"

# A letter selects the next shown row that starts with it.
e2e_keys l ctrl+c
e2e_expect_clipboard $'\r\n// Late show\r\ntrigger = poweron\r\naction = 2, start, 3\r\n'
# Escape clears the selection: Copy then has nothing to copy.
e2e_set_clipboard "nothing copied"
e2e_keys Escape ctrl+c
sleep 0.3
e2e_expect_clipboard "nothing copied"

e2e_keys ctrl+n
e2e_expect_title "Flarewick by Norvane"
keys_at_root "in a new document" "Flarewick by Norvane"

# A file the reader stops in shows its box, then the bar; the keys then reach the tree:
# Home selects the first trigger and Delete removes it.
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\nbogus line\r\n' >"$file"
kill -TERM "$E2E_EDITOR"
e2e_wait "the editor to end" bash -c "! kill -0 $E2E_EDITOR"
"$E2E_BUILD/flarewick" "$file" >>"$E2E_WORK/editor.log" 2>&1 &
E2E_EDITOR=$!
E2E_PIDS+=("$E2E_EDITOR")
box=$(e2e_find_window "^Config File Error on Line 5")
e2e_activate "$box"
e2e_keys Return
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
sleep 0.5 # the bar slides in
e2e_keys Home Delete
e2e_expect_title "*Flarewick by Norvane - trigger"
no_assertion "after the open with a box"

# Expand All of many triggers shows its progress; Cancel stops it and leaves the last
# triggers closed: End then selects the last trigger itself, and Copy gives all of it.
big=$E2E_WORK/big.txt
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "\r\ntrigger = close, 1\r\naction = 1, stop\r\n" }' >"$big"
kill -TERM "$E2E_EDITOR"
e2e_wait "the editor to end" bash -c "! kill -0 $E2E_EDITOR"
rm -f "$XDG_STATE_HOME"/flarewick/recovery-* # the edit above is nobody's to recover
e2e_editor "$big"
e2e_expect_title "Flarewick by Norvane - big"
e2e_keys alt+e x
progress=$(e2e_dialog "Expand All")
e2e_keys Escape
e2e_expect_gone "^Expand All\$"
e2e_activate "$E2E_WINDOW"
e2e_keys End ctrl+c
e2e_expect_clipboard $'\r\ntrigger = close, 1\r\naction = 1, stop\r\n'
no_assertion "after Expand All was stopped"
