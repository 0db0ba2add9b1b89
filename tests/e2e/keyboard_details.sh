#!/usr/bin/env bash
# Keys reach what a person means them for. On the page of kinds, in two columns, the arrows
# move as the buttons stand and Space keeps the kind they moved to; on a date page a month
# typed with its capital letter is that month, and one Tab goes from the month to the day;
# in Simulate a time is typed part by part ("11", Right, "00" is eleven o'clock), one Tab
# goes from the date to the time, and Alt with a letter acts at once (Alt+O copies, Alt+C
# closes). Usage: keyboard_details.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin keyboard_details "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
printf '\r\n// Doors open\r\ntrigger = poweron\r\naction = 1, load, 1\r\n\r\n// Eleven\r\ntrigger = clock, "11h0:0"\r\naction = 2, start, 1\r\n' \
    >"$file"
e2e_editor "$file"
e2e_expect_title "Flarewick by Norvane - trigger"

# A page takes a moment to come (nothing outside the wizard tells when), and Enter before
# it would be lost.
e2e_keys Insert
e2e_dialog "New Trigger" >/dev/null
# Power On is chosen first: Down goes to Contact Open below it, Down again to Midi Note On,
# Right to Midi Note Off beside it, Up to Clock above; Space on the focus keeps Clock.
e2e_keys Down Down Right Up space Return
sleep 0.5
e2e_keys Return # the time the wizard offers, 12:00:00
sleep 0.5
e2e_keys Return # the name the wizard offers; Finish
e2e_expect_gone "^New Trigger\$"

# A date condition for the first trigger: "De" typed with the Shift key, Tab, "24".
e2e_activate "$E2E_WINDOW"
e2e_keys Home Right Down Insert
e2e_dialog "New Condition" >/dev/null
e2e_keys Down Down Down Down Down Return # Date, the sixth kind
sleep 0.5
e2e_keys shift+d e Tab 2 4 Return
sleep 0.5
e2e_keys Return # the name the wizard offers; Finish
e2e_expect_gone "^New Condition\$"
e2e_activate "$E2E_WINDOW"
e2e_keys ctrl+s
e2e_expect_title "Flarewick by Norvane - trigger"
printf '\r\n// Doors open\r\ntrigger = poweron\r\ncondition = date, "24 dec"\r\naction = 1, load, 1\r\n\r\n// Eleven\r\ntrigger = clock, "11h0:0"\r\naction = 2, start, 1\r\n\r\ntrigger = clock, "12h0:0"\r\n' \
    >"$E2E_WORK/expected.txt"
e2e_expect_bytes "$file" "$E2E_WORK/expected.txt"

# Simulate a clock event at 11:00:00 on the day shown.
e2e_keys F9
e2e_dialog "Simulate Event" >/dev/null
e2e_keys alt+e Down Down Down # the event: Clock
# GTK clicks a button a moment after its Alt key (it shows the button pressed first).
e2e_keys alt+a Tab 1 1 Right 0 0 Right 0 0 alt+s
sleep 0.5
e2e_keys alt+o
e2e_expect_clipboard 'fires: Eleven (At 11:0:0 (h:m:s))
    Start show 1 on playback 2
'
# And at 12:00:00, with the hours typed over: the clock trigger the wizard made fires.
e2e_keys alt+a Tab Left Left 1 2 alt+s # from the seconds typed last to the hours
sleep 0.5
e2e_keys alt+o
e2e_expect_clipboard 'fires: At 12:0:0 (h:m:s)
    (no actions)
'
e2e_keys alt+c
e2e_expect_gone "^Simulate Event\$"
grep -E -- '-(CRITICAL|WARNING) \*\*' "$E2E_WORK/editor.log" >&2 && e2e_fail "the toolkit warned (above)"
true
