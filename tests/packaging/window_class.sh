#!/usr/bin/env bash
# The editor's window is tied to its launcher: the desktop entry's StartupWMClass is the
# name GTK gives the window (the X class's instance, which is also the Wayland app id), so
# that a dock shows the entry's icon and name for it. Usage: window_class.sh BUILD SOURCE
. "$(dirname "$0")/../e2e/e2e.sh"
e2e_begin window_class "$1" "$2"
desktop=$E2E_SOURCE/res/linux/share/applications/com.norvane.Flarewick.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] || e2e_fail "$desktop has no StartupWMClass"
e2e_x
e2e_editor
# The main window is among the windows whose class's instance is that name.
xdotool search --onlyvisible --classname "^$class\$" 2>/dev/null | grep -qx "$E2E_WINDOW" ||
    e2e_fail "the editor's window is not of the class \"$class\" that the desktop entry names"
