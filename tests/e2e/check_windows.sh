#!/usr/bin/env bash
# The Check menu's windows copy what triggertool prints: Schedule (F6) copies the week
# from today as "triggertool agenda" lists it, or with its Playbacks tab shown as
# "triggertool timeline" prints it, and closes with Escape (in its calendar, only the
# calendar closes), Simulate Event (F9) the result of its first event now as
# "triggertool simulate" gives it.
# Usage: check_windows.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin check_windows "$1" "$2"
e2e_x
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/examples/trigger.txt" "$file"
e2e_editor "$file"

# The window and triggertool each take today's date: not in the day's last minute, so
# that both take the same day.
while [ "$(date +%H%M)" = 2359 ]; do sleep 1; done
today=$(date +%F)
e2e_keys F6
schedule=$(e2e_dialog "Schedule.*")
# The date has the focus: Escape in its dropped-down calendar closes only the calendar.
e2e_keys alt+Down Escape
sleep 0.3
xdotool search --onlyvisible --name "^Schedule" >/dev/null || e2e_fail "Escape in the calendar closed the Schedule window"
e2e_activate "$schedule"
# Something else on the clipboard first: on a week when no clock trigger fires the agenda
# is empty, and an empty clipboard would not show that Copy was pressed.
e2e_set_clipboard "nothing copied yet"
e2e_keys alt+c
"$E2E_BUILD/triggertool" agenda "$file" --from "$today" --days 7 >"$E2E_WORK/agenda.txt"
agenda=$(cat "$E2E_WORK/agenda.txt"; printf x) # the x keeps the final line ends
e2e_expect_clipboard "${agenda%x}"
# The Playbacks tab beside the week, then Copy, both clicked where they are drawn: Copy now
# gives the same days as "triggertool timeline" prints them.
e2e_geometry "$schedule"
e2e_click "$schedule" 134 76
sleep 0.3
e2e_click "$schedule" $((E2E_W - 50)) 28
"$E2E_BUILD/triggertool" timeline "$file" --from "$today" --days 7 >"$E2E_WORK/timeline.txt"
timeline=$(cat "$E2E_WORK/timeline.txt"; printf x)
e2e_expect_clipboard "${timeline%x}"
e2e_keys Escape
e2e_expect_gone "^Schedule"

# Simulate Event starts on power on, now: the example's power-on trigger has no
# condition, so what it does is the same at any moment. F9 is the main window's key.
e2e_activate "$E2E_WINDOW"
e2e_keys F9
e2e_dialog "Simulate Event" >/dev/null
e2e_keys alt+s
sleep 0.3 # the result is listed at once; Copy takes what is listed
# Copy's key is Alt+O (Alt+C is Close's).
e2e_keys alt+o
"$E2E_BUILD/triggertool" simulate "$file" --at "$(date '+%F %T')" poweron >"$E2E_WORK/simulate.txt"
simulate=$(cat "$E2E_WORK/simulate.txt"; printf x)
e2e_expect_clipboard "${simulate%x}"
