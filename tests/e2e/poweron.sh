#!/usr/bin/env bash
# "Make power-on restore the schedule...", from a power-cut row's menu in the problems
# panel and from the Check menu: the dialog shows the power-on triggers made from the
# visitor centre's schedule; Apply puts them in as one step, and the file saved then is
# what "triggertool poweron" prints; Undo takes the step back; Cancel changes nothing.
# Usage: poweron.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin poweron "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/tests/fixtures/visitorcentre.txt" "$file"
"$E2E_BUILD/triggertool" poweron "$file" >"$E2E_WORK/expected.txt"
cmp -s "$file" "$E2E_WORK/expected.txt" && e2e_fail "the fixture already holds its power-on triggers"
e2e_editor "$file"

# The panel opens with the file's power-cut rows; Tab takes the focus to its list, the
# menu key opens the first row's menu, and its command is taken by its mnemonic; Apply by
# its own.
e2e_keys Tab Down Menu
sleep 0.5
e2e_keys m
dialog=$(e2e_dialog "Make power-on restore the schedule")
e2e_activate "$dialog"
e2e_keys alt+a
e2e_expect_gone "^Make power-on restore the schedule"
e2e_expect_title "*Flarewick by Norvane - trigger"
e2e_keys ctrl+s
e2e_expect_bytes "$file" "$E2E_WORK/expected.txt"

# One undo takes the whole step back; saved, the file is as it was.
e2e_keys ctrl+z ctrl+s
e2e_expect_bytes "$file" "$E2E_SOURCE/tests/fixtures/visitorcentre.txt"

# Cancel changes nothing.
e2e_keys alt+c m
dialog=$(e2e_dialog "Make power-on restore the schedule")
e2e_activate "$dialog"
e2e_keys Escape
e2e_expect_gone "^Make power-on restore the schedule"
e2e_expect_title "Flarewick by Norvane - trigger"

# The power-cut rows' span, a choice of the Check menu kept for the next start.
e2e_activate "$E2E_WINDOW"
e2e_keys alt+c n
sleep 0.3
e2e_keys ctrl+e
e2e_wait "the editor to end" bash -c "! kill -0 $E2E_EDITOR"
grep -rqs "PowerCutDays=31" "$XDG_CONFIG_HOME" || e2e_fail "the month span was not kept: $(grep -rs PowerCut "$XDG_CONFIG_HOME")"
