#!/usr/bin/env bash
# An editor ended by a signal (kill, a closed terminal) keeps its unsaved edits in the
# recovery copy, also when the first copy was not yet due, when a dialog is open and when
# the tree's context menu is open, and its exit status names the signal (128 + its number).
# Escape on the question at the next start keeps the copy for later; Recover brings the
# edit back and Ctrl+S writes it. Usage: signals.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin signals "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' >"$file"
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' \
    >"$E2E_WORK/edited.txt"
copies() { find "$XDG_STATE_HOME" -name 'recovery-*.txt' | wc -l; }
ended() { ! kill -0 "$E2E_EDITOR" 2>/dev/null; }

# Ends the editor with a signal, right after an edit (the periodic copy is 30 s away),
# and checks its exit status and that the copy it leaves holds the edit.
end_with() {
    e2e_wait "the editor to end on SIG$1" ended
    local status=0
    wait "$E2E_EDITOR" 2>/dev/null || status=$?
    [ "$status" -eq $((128 + $(kill -l "$1"))) ] || e2e_fail "the editor ended on SIG$1 with status $status"
    [ "$(copies)" -eq 1 ] || e2e_fail "SIG$1 left $(copies) recovery copies, not one"
    cmp -s "$(find "$XDG_STATE_HOME" -name 'recovery-*.txt')" "$E2E_WORK/edited.txt" ||
        e2e_fail "the copy left by SIG$1 does not hold the edit"
}

# Starts the editor again on the file and waits for the recovery question.
restart() {
    "$E2E_BUILD/flarewick" "$file" >>"$E2E_WORK/editor.log" 2>&1 &
    E2E_EDITOR=$!
    E2E_PIDS+=("$E2E_EDITOR")
    e2e_dialog "Flarewick" >/dev/null
}

e2e_editor "$file"
e2e_keys Home ctrl+d
e2e_expect_title "*Flarewick by Norvane - trigger"
kill -TERM "$E2E_EDITOR"
end_with TERM

# Escape: not now. The copy stays and is offered again at the next start.
restart
e2e_keys Escape
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
[ "$(copies)" -eq 1 ] || e2e_fail "Escape on the recovery question removed the copy"
kill -TERM "$E2E_EDITOR" # nothing unsaved in this one: it leaves nothing of its own
e2e_wait "the editor to end" ended
[ "$(copies)" -eq 1 ] || e2e_fail "an editor without edits left a copy of its own"

# Recover, then a hang-up while the About box is open.
restart
e2e_keys Return # Recover, the default button
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys F1
e2e_find_window "About Flarewick" >/dev/null
kill -HUP "$E2E_EDITOR"
end_with HUP

# A terminate while the tree's context menu is open: the menu goes and the window closes.
restart
e2e_keys Return
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
e2e_keys Home Menu
sleep 0.5 # the menu is no window with a title to wait for
kill -TERM "$E2E_EDITOR"
end_with TERM

restart
e2e_keys Return
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_expect_bytes "$file" "$E2E_WORK/edited.txt"
[ "$(copies)" -eq 0 ] || e2e_fail "the copy is still there after the save"
