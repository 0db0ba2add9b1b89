#!/usr/bin/env bash
# Takes the screenshots of the README under a virtual X server with a window manager:
# the main window with examples/trigger.txt, and a page of each wizard.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
. scripts/deps.sh
flarewick_install "${FLAREWICK_BUILD_PACKAGES[@]}" xvfb xauth openbox xdotool imagemagick librsvg2-common
flarewick_build build

out=docs/screenshots
mkdir -p "$out"
# Settings and recovery copies of their own: the pictures show the defaults.
XDG_CONFIG_HOME=$(mktemp -d)
XDG_STATE_HOME=$(mktemp -d)
export XDG_CONFIG_HOME XDG_STATE_HOME
export DISPLAY=:$((100 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
sleep 1
openbox &
pids+=($!)
sleep 1
build/flarewick examples/trigger.txt &
pids+=($!)
main=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane")
xdotool windowactivate --sync "$main"
sleep 0.5

keys() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.15
    done
}
# The dialog on top, once it is shown.
wizard() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
shot() {
    sleep 0.6
    import -frame -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}

# Open the first three triggers and select the stage door's hour range. Rows from the
# top once they are open: 0 Doors open, 4 Stage door, 6 its weekdays, 7 its hours,
# 9 its action.
xdotool mousemove --window "$main" 60 70 click 1
sleep 0.3
keys Home Right Down Down Down Down Right Down Down Down Down Down Down Right
keys Home Down Down Down Down Down Down Down
shot "$main" main

# The stage door trigger: its type page, then its contact page.
keys Home Down Down Down Down Return
trigger=$(wizard "Edit Trigger")
shot "$trigger" trigger-wizard-type
keys Return
shot "$trigger" trigger-wizard-contact
keys Escape

# Its weekday condition.
keys Home Down Down Down Down Down Down Return
condition=$(wizard "Edit Condition")
keys Return
shot "$condition" condition-wizard-weekdays
keys Escape

# Its action: the show page.
keys Home Down Down Down Down Down Down Down Down Down Return
action=$(wizard "Edit Action")
keys Return
shot "$action" action-wizard-show
keys Escape

# An edit, and the Edit menu naming the step Undo would take back.
keys Home Down Down Down Down alt+Down
xdotool mousemove --window "$main" 58 12 click 1 # the Edit menu's title in the menu bar
sleep 0.6
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 26))+$((X - 1))+$((Y - 25))" "$out/edit-menu.png"
echo "$out/edit-menu.png"
keys Escape ctrl+z

# The context menu of a condition, and Find.
keys Home Down Down Down Down Down Down
xdotool key Menu
sleep 0.6
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 26))+$((X - 1))+$((Y - 25))" "$out/context-menu.png"
echo "$out/context-menu.png"
keys Escape ctrl+f
xdotool type --delay 60 "show 1"
keys Return
shot "$main" find
keys Escape

# A hand-written file that a save would change: the bar above the tree.
lossy=$(mktemp -d)
printf '%s\n' 'condition = weekday, mo' '// A note that names nothing' '' '// Doors' 'trigger = poweron' \
    'speed = 3' 'action = 1,load,2' > "$lossy/trigger.txt"
build/flarewick "$lossy/trigger.txt" &
pids+=($!)
sleep 1.5
bar=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane" | tail -1)
xdotool windowactivate --sync "$bar"
shot "$bar" info-bar
rm -r "$lossy"

# The Check menu: a file with problems opens its panel; the schedule of the example show
# (F6) and what a contact closing starts there (F9).
problems=$(mktemp -d)
printf '%s\n' '// Doors open' 'trigger = poweron' 'action = 1, load, 1' '' '// Stage door' 'trigger = close, 1' \
    'condition = weekday, mo, tu, wx' 'condition = hour, 25' 'action = 1, start, 1' '' 'trigger = open, 1' \
    'speed = 3' 'trigger = close, 1' 'condition = weekday, mo,  tu' 'action = 5, stop' > "$problems/trigger.txt"
build/flarewick "$problems/trigger.txt" &
pids+=($!)
sleep 1.5
panel=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane - trigger" | tail -1)
xdotool windowactivate --sync "$panel"
shot "$panel" problems
rm -r "$problems"

build/flarewick examples/schedule/trigger.txt &
pids+=($!)
sleep 1.5
show=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane - trigger" | tail -1)
xdotool windowactivate --sync "$show"
keys F6
schedule=$(wizard "Schedule")
xdotool windowmove "$schedule" 0 0
shot "$schedule" schedule
xdotool windowactivate --sync "$show"
keys F9
simulate=$(wizard "Simulate Event")
xdotool windowmove "$simulate" 0 0
keys Down alt+s # Contact closes, 1, now (the README's picture has 19:30 on a Saturday, set by hand)
shot "$simulate" simulate

# The schedule's Playbacks tab: a show whose power-on triggers bring back another state at
# lunch, after closing and at night (the red bands).
playbacks=$(mktemp -d)
printf '%s\n' '// Open doors' 'trigger = clock, "9h0:0"' 'condition = weekday, mo, tu, we, th, fr, sa' \
    'action = 1, loop, 2' '// Lunch pause' 'trigger = clock, "12h30:0"' 'action = 1, hold' '// After lunch' \
    'trigger = clock, "13h30:0"' 'action = 1, continue' '// Close doors' 'trigger = clock, "17h30:0"' \
    'action = 1, stop' '// Matinee' 'trigger = clock, "14h0:0"' 'condition = weekday, sa, su' \
    'action = 2, start, 4' '// Matinee ends' 'trigger = clock, "16h0:0"' 'action = 2, stop' '// Evening show' \
    'trigger = clock, "19h0:0"' 'condition = weekday, fr, sa' 'action = 2, load, 5' 'action = 2, start, 5' \
    '// Night' 'trigger = clock, "23h0:0"' 'action = 2, stop' 'action = 3, load, 9' '// Morning lights' \
    'trigger = clock, "8h0:0"' 'action = 3, loop, 7' '// Opening hours' 'trigger = poweron' \
    'condition = hour, 9, 17' 'action = 1, loop, 2' '// Standby' 'trigger = poweron' 'action = 3, loop, 7' \
    >"$playbacks/trigger.txt"
build/flarewick "$playbacks/trigger.txt" &
pids+=($!)
sleep 1.5
week=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane - trigger" | tail -1)
xdotool windowactivate --sync "$week"
keys F6
schedule=$(wizard "Schedule")
xdotool windowmove "$schedule" 0 0
xdotool mousemove --window "$schedule" 134 76 click 1 # the Playbacks tab
xdotool mousemove --window "$schedule" 3 3             # out of the way of the tooltips
shot "$schedule" playbacks
rm -r "$playbacks"
