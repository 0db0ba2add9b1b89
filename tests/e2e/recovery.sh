#!/usr/bin/env bash
# The editor killed with an unsaved edit, after its recovery copy was written: started
# again, it asks whether to recover; Recover brings the edit back, unsaved ("*" in the
# title), and Ctrl+S writes it. Then two copies left at once are offered in one question.
# Usage: recovery.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin recovery "$1" "$2"
e2e_x
# The recovery copy is written this long after an edit (30 s otherwise).
export FLAREWICK_RECOVERY_PERIOD_MS=500
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' >"$file"
cp "$file" "$E2E_WORK/before.txt"
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' \
    >"$E2E_WORK/edited.txt"

e2e_editor "$file"
e2e_keys Home ctrl+d
e2e_expect_title "*Flarewick by Norvane - trigger"
copy_written() { find "$XDG_STATE_HOME" -name 'recovery-*.txt' -size +0 | grep -q .; }
e2e_wait "the recovery copy" copy_written
kill -9 "$E2E_EDITOR"
e2e_wait "the killed editor to end" window_gone "Flarewick by Norvane"
cmp -s "$file" "$E2E_WORK/before.txt" || e2e_fail "the file changed before it was saved"

# Started again, on the same file, as a person would.
"$E2E_BUILD/flarewick" "$file" >>"$E2E_WORK/editor.log" 2>&1 &
E2E_EDITOR=$!
E2E_PIDS+=("$E2E_EDITOR")
e2e_dialog "Flarewick" >/dev/null
e2e_keys Return # Recover, the default button
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_expect_bytes "$file" "$E2E_WORK/edited.txt"

# Two editors killed with unsaved edits, one on each file: the next start asks once, listing
# both copies, newest first; Down and Enter recover the older one, and the other copy stays
# for the start after.
other=$E2E_WORK/show.txt
printf '\r\ntrigger = close, 5\r\naction = 2, stop\r\n' >"$other"
copies() { find "$XDG_STATE_HOME" -name 'recovery-*.txt' -size +0 | wc -l; }
copies_are() { [ "$(copies)" -eq "$1" ]; }
edit_and_kill() { # FILE COPIES: the copies there are once its copy is written
    "$E2E_BUILD/flarewick" "$1" >>"$E2E_WORK/editor.log" 2>&1 &
    E2E_EDITOR=$!
    E2E_PIDS+=("$E2E_EDITOR")
    if [ "$2" -gt 1 ]; then # the copy before is offered first: Escape keeps it for later
        e2e_dialog "Flarewick" >/dev/null
        e2e_keys Escape
        e2e_expect_gone "^Flarewick\$"
    fi
    E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
    e2e_activate "$E2E_WINDOW"
    e2e_keys Home ctrl+d
    e2e_wait "the recovery copy of $1" copies_are "$2"
    kill -9 "$E2E_EDITOR"
    e2e_wait "the killed editor to end" window_gone "Flarewick by Norvane"
}
kill "$E2E_EDITOR"
e2e_wait "the editor to end" window_gone "Flarewick by Norvane"
copies_are 0 || e2e_fail "a saved file left $(copies) recovery copies"
edit_and_kill "$file" 1
sleep 1.1 # the copies' times differ, which orders them
edit_and_kill "$other" 2
"$E2E_BUILD/flarewick" >>"$E2E_WORK/editor.log" 2>&1 &
E2E_EDITOR=$!
E2E_PIDS+=("$E2E_EDITOR")
e2e_dialog "Flarewick" >/dev/null
e2e_keys Down Return
e2e_expect_gone "^Flarewick\$"
E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
e2e_activate "$E2E_WINDOW"
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n' \
    >"$E2E_WORK/edited-again.txt"
e2e_expect_bytes "$file" "$E2E_WORK/edited-again.txt"
# The other file's copy is still there, for the next start.
copies_are 1 || e2e_fail "$(copies) recovery copies are left, not the other file's one"
grep -q "$other" "$XDG_STATE_HOME"/flarewick/recovery-*.info || e2e_fail "the other file's copy is gone"
