#!/usr/bin/env bash
# The problems panel opens with the file and F8 hides and shows it; Enter on a problem's row selects its record in the tree,
# which Ctrl+C then copies. Usage: problems_enter.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin problems_enter "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
# One problem: a date April never has.
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\ntrigger = open, 1\r\ncondition = date, "31 apr"\r\naction = 1, stop\r\n' >"$file"
e2e_editor "$file"
# A file with problems opens with the panel shown: F8 hides it and shows it again.
e2e_keys Home F8 F8
# The panel's list takes the focus from the tree with Tab (the find field is hidden).
e2e_keys Tab Down Return
e2e_keys ctrl+c
e2e_expect_clipboard $'condition = date, "31 apr"\r\n'
