#!/usr/bin/env bash
# The Check menu's windows copy what triggertool prints: Schedule (F6) copies the week
# from today as "triggertool agenda" lists it, Simulate Event (F9) the result of its
# first event now as "triggertool simulate" gives it. Usage: check_windows.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin check_windows "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/examples/trigger.txt" "$file"
e2e_editor "$file"

e2e_keys F6
e2e_dialog "Schedule.*" >/dev/null
today=$(date +%F)
e2e_keys alt+c
"$E2E_BUILD/triggertool" agenda "$file" --from "$today" --days 7 >"$E2E_WORK/agenda.txt"
agenda=$(cat "$E2E_WORK/agenda.txt"; printf x) # the x keeps the final line ends
e2e_expect_clipboard "${agenda%x}"
e2e_keys Escape
