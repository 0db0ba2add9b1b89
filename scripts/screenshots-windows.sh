#!/usr/bin/env bash
# Takes the Windows screenshots of the README: the cross-built editor (scripts/
# build-windows.sh) under Wine, on a virtual X server with a window manager: the main
# window with examples/trigger.txt, and a page of the trigger wizard.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
[ -f build-windows/flarewick.exe ] || scripts/build-windows.sh --no-package

out=docs/screenshots
export WINEPREFIX=$PWD/build-windows/screenshot-prefix
export DISPLAY=:$((100 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
sleep 1
openbox &
pids+=($!)
sleep 1
example=$(realpath examples/trigger.txt)
scripts/wine-run.sh build-windows/flarewick.exe "Z:${example//\//\\}" &
pids+=($!)
main=$(timeout 120 xdotool search --sync --onlyvisible --name "Flarewick by Norvane" | head -1)
xdotool windowactivate --sync "$main"
sleep 1

keys() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.2
    done
}
shot() {
    sleep 1
    import -frame -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}

# The first three triggers open, the stage door's hour range selected, as on Linux.
xdotool mousemove --window "$main" 60 70 click 1
sleep 0.3
keys Home Right Down Down Down Down Right Down Down Down Down Down Down Right
keys Home Down Down Down Down Down Down Down
shot "$main" windows-main

# The stage door trigger's contact page.
keys Home Down Down Down Down Return
trigger=$(timeout 20 xdotool search --sync --onlyvisible --name "Edit Trigger" | tail -1)
keys Return
shot "$trigger" windows-trigger-wizard-contact
keys Escape
