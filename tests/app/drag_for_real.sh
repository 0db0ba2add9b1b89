#!/usr/bin/env bash
# Drags a trigger with the mouse, through the toolkit's own drag path, in the real
# editor on a virtual X server with a window manager, then saves and reads the order
# back with triggertool: usage: drag_for_real.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
cp "$source/examples/trigger.txt" "$work/trigger.txt"
export DISPLAY=:$((200 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
openbox &
pids+=($!)
sleep 1
"$build/flarewick" "$work/trigger.txt" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Flarewick by Norvane")
xdotool windowactivate --sync "$window"
sleep 0.5

# Rows of the tree as Xvfb's fonts draw them: the first row's middle
# 44 pixels below the window's top, one row every 21.
row() { echo $((44 + 21 * $1)); }
# The first trigger onto the upper half of the fifth: it lands before it, fourth.
xdotool mousemove --window "$window" 100 "$(row 0)" mousedown 1
sleep 0.2
for y in $(seq "$(row 0)" 10 "$(($(row 4) - 4))"); do
    xdotool mousemove --window "$window" 104 "$y"
    sleep 0.05
done
xdotool mousemove --window "$window" 104 "$(($(row 4) - 4))"
sleep 0.3
xdotool mouseup 1
sleep 0.5
xdotool key ctrl+s
sleep 1

expected="Stage door (Contact 1 close)
Contact 1 open
Evening show (At 19:30:0 (h:m:s))
Doors open (Power on)
Chime (Every hour at 0:0 (m:s))"
actual=$("$build/triggertool" dump "$work/trigger.txt" | grep -v '^ ' | head -n 5)
if [ "$actual" != "$expected" ]; then
    echo "the order after the drag is not the expected one:" >&2
    echo "$actual" >&2
    exit 1
fi
echo "dragged for real: Doors open now fourth"
