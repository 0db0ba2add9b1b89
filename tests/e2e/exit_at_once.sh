#!/usr/bin/env bash
# File, Exit ends the program as its window goes, and leaves no recovery copy or lock
# behind: after a clean exit, and after unsaved edits answered with Don't Save, whose copy
# had been written. The time from the key to the window's end and to the program's end is
# written to the log (the limit, E2E_TIMEOUT, is only there to stop a hung run).
# Usage: exit_at_once.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin exit_at_once "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/examples/trigger.txt" "$file"
folder=$XDG_STATE_HOME/flarewick
export FLAREWICK_RECOVERY_PERIOD_MS=100

now() { date +%s.%N; }
seconds() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.3f", to - from }'; }
window_shown() { xdotool search --onlyvisible --name "Flarewick by Norvane" >/dev/null 2>&1; }
leftovers() { find "$folder" -name 'recovery-*' 2>/dev/null; }
copy_written() { [ -n "$(find "$folder" -name 'recovery-*.txt' 2>/dev/null)" ]; }

# Waits for the window to go and then for the program to end, as its parent (so that its
# end is seen at once, not when some other process gets round to collecting it).
expect_end() {
    local story=$1 pressed=$2 end=$((SECONDS + E2E_TIMEOUT)) gone status=0
    while window_shown; do
        [ "$SECONDS" -lt "$end" ] || e2e_fail "$story: the window stayed"
        sleep 0.01
    done
    gone=$(now)
    while kill -0 "$E2E_EDITOR" 2>/dev/null && [[ "$(ps -o stat= -p "$E2E_EDITOR")" != Z* ]]; do
        [ "$SECONDS" -lt "$end" ] || e2e_fail "$story: the program was still running $E2E_TIMEOUT s after Exit"
        sleep 0.01
    done
    wait "$E2E_EDITOR" || status=$?
    echo "exit_at_once: $story: the window went $(seconds "$pressed" "$gone") s after the key," \
        "the program ended $(seconds "$gone" "$(now)") s after the window"
    [ "$status" -eq 0 ] || e2e_fail "$story: the program ended with status $status"
    [ -z "$(leftovers)" ] || e2e_fail "$story: left behind: $(leftovers)"
}

e2e_editor "$file"
e2e_expect_title "Flarewick by Norvane - trigger"
pressed=$(now)
xdotool key --clearmodifiers ctrl+e
expect_end "a clean exit" "$pressed"

e2e_editor "$file"
e2e_expect_title "Flarewick by Norvane - trigger"
e2e_keys Home ctrl+d
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_wait "the recovery copy" copy_written
e2e_keys ctrl+e
e2e_dialog "Flarewick" >/dev/null
pressed=$(now)
xdotool key --clearmodifiers alt+n # Don't Save
expect_end "unsaved edits not saved" "$pressed"
cmp -s "$file" "$E2E_SOURCE/examples/trigger.txt" || e2e_fail "Don't Save changed the file"
