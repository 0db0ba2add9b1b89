#!/usr/bin/env bash
# The editor killed with an unsaved edit, after its recovery copy was written: started
# again, it asks whether to recover; Recover brings the edit back, unsaved ("*" in the
# title), and Ctrl+S writes it. Usage: recovery.sh BUILD_DIR SOURCE_DIR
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
