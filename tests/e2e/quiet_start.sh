#!/usr/bin/env bash
# The editor starts and opens its windows without a word from the toolkit on stderr: no
# GTK critical or warning, at the normal text size and at a larger one (GDK_DPI_SCALE),
# each a first start (no settings yet, so that the window manager is asked the frame's
# size as on a new desktop). Usage: quiet_start.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin quiet_start "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/examples/trigger.txt" "$file"

editor_gone() { ! kill -0 "$E2E_EDITOR" 2>/dev/null; }

for scale in 1 1.5; do
    echo "quiet_start: text size $scale"
    rm -rf "${XDG_CONFIG_HOME:?}"/* "${XDG_STATE_HOME:?}"/*
    : >"$E2E_WORK/editor.log"
    GDK_DPI_SCALE=$scale e2e_editor "$file"
    e2e_expect_title "Flarewick by Norvane - trigger"
    # Each window once: Simulate, the schedule, a wizard's pages, About.
    e2e_keys F9
    e2e_dialog "Simulate Event" >/dev/null
    e2e_keys Escape
    e2e_expect_gone "^Simulate Event\$"
    e2e_activate "$E2E_WINDOW"
    e2e_keys F6
    e2e_dialog "Schedule" >/dev/null
    e2e_keys alt+F4
    e2e_expect_gone "^Schedule\$"
    e2e_activate "$E2E_WINDOW"
    e2e_keys Insert
    e2e_dialog "New Trigger" >/dev/null
    e2e_keys Down Return # Contact Open, its contact
    sleep 0.5
    e2e_keys Escape
    e2e_expect_gone "^New Trigger\$"
    e2e_activate "$E2E_WINDOW"
    e2e_keys F1
    e2e_find_window "^About Flarewick\$" >/dev/null
    e2e_keys Escape
    e2e_expect_gone "^About Flarewick\$"
    e2e_activate "$E2E_WINDOW"
    e2e_keys ctrl+e
    e2e_expect_gone "Flarewick by Norvane"
    e2e_wait "the editor to end" editor_gone
    if grep -E -- '-(CRITICAL|WARNING) \*\*' "$E2E_WORK/editor.log" >&2; then
        e2e_fail "the toolkit warned at text size $scale (above)"
    fi
done
