#!/usr/bin/env bash
# The installer under Wine, silently (/S): per machine, as an administrator gets it, and
# per user (/CurrentUser). Each time: the files, the Start-menu shortcut and the uninstall
# entry are there, Explorer's "Open with" offers the editor for .txt files (in HKLM or
# HKCU as installed) and no file type is taken; the installed editor, run by the command
# that "Open with" runs, opens that file, is edited with the keyboard and saves the bytes
# the Linux editor saves for the same keys; the uninstaller leaves nothing behind, the
# "Open with" entries included.
# installer_test.sh SOURCE BIN (under an X server: ctest runs under xvfb-run)
set -euo pipefail
FLAREWICK_SOURCE=$1
bin=$2
. "$FLAREWICK_SOURCE/tests/windows/windows.sh"
setup=$(ls "$bin"/Flarewick-*-win64-setup.exe)
work=$bin/installer-test
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix # a machine of its own, nothing installed yet
wm=""
cleanup() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true # gone already where another one runs
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
openbox >/dev/null 2>&1 & # keys reach a window only through a window manager (this or one running)
wm=$!

fail() {
    echo "installer test: $*" >&2
    exit 1
}

# The keys of the edit, after a click into the tree: select the second trigger, duplicate
# it, move the copy down, save.
Keys=(Home Down ctrl+d alt+Down ctrl+s)

# Runs an editor on a copy of the example, presses the keys, waits for the save and
# closes it: edit_with NAME COMMAND... (the copy is $work/NAME/trigger.txt)
edit_with() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    cp "$FLAREWICK_SOURCE/examples/trigger.txt" "$work/$name/trigger.txt"
    local file=$work/$name/trigger.txt
    local arg=$file
    [ "$name" = windows ] && arg=$(windows_path "$file")
    "$@" "$arg" >"$work/$name.log" 2>&1 &
    local editor=$!
    local window
    window=$(timeout 120 xdotool search --sync --onlyvisible --name "Flarewick by Norvane - trigger" | head -1) ||
        fail "$name: the editor's window did not appear"
    xdotool windowactivate --sync "$window"
    xdotool mousemove --window "$window" 60 70 click 1
    xdotool key --delay 300 "${Keys[@]}"
    wait_for 60 bash -c "! cmp -s '$FLAREWICK_SOURCE/examples/trigger.txt' '$file'" ||
        fail "$name: the edit was not saved"
    xdotool key ctrl+e
    wait_for 60 bash -c "! kill -0 $editor 2>/dev/null" || fail "$name: the editor did not close"
}

state=$(mktemp -d)
XDG_CONFIG_HOME=$state XDG_STATE_HOME=$state edit_with linux "$bin/linux/flarewick"
rm -rf "$state"

# The registry as Windows programs read it: reg_value KEY VALUE prints the value's data
# (VALUE empty: the key's default value) and fails where the key or value is not there.
reg_value() {
    local out
    if [ -z "$2" ]; then
        out=$(wine_run reg query "$1" /ve 2>/dev/null) || return 1
    else
        out=$(wine_run reg query "$1" /v "$2" 2>/dev/null) || return 1
    fi
    tr -d '\r' <<<"$out" | sed -n 's/^.*    REG_[A-Z_]*\(    \)\{0,1\}//p' | head -n 1
}
reg_key() { wine_run reg query "$1" >/dev/null 2>&1; }
# The default value of .txt in a hive: its file type, empty where it has none.
txt_type() {
    local type
    type=$(reg_value "$1\\Software\\Classes\\.txt" '') || type=""
    [ "$type" != "(value not set)" ] || type=""
    echo "$type"
}
# What there is of .txt in both hives, to be found as it was after each uninstall.
txt_state() {
    local hive
    for hive in HKLM HKCU; do
        echo "$hive type: $(txt_type $hive)"
        reg_key "$hive\\Software\\Classes\\.txt" && echo "$hive .txt"
        reg_key "$hive\\Software\\Classes\\.txt\\OpenWithList" && echo "$hive .txt\\OpenWithList"
    done
    return 0
}
Application='Software\Classes\Applications\flarewick.exe'
OpenWithList='Software\Classes\.txt\OpenWithList\flarewick.exe'
txt_before=$(txt_state)

drive=$WINEPREFIX/drive_c
user_dir=$drive/users/$(id -un)
# The Windows name of a folder in the prefix's drive C:, in lower case (case does not count there).
drive_c_path() {
    local rel=${1#"$drive"}
    rel="C:${rel//\//\\}"
    echo "${rel,,}"
}
for kind in machine user; do
    if [ $kind = machine ]; then
        wine_run "$(windows_path "$setup")" /S
        folder="$drive/Program Files/Flarewick"
        menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Flarewick"
        hive=$WINEPREFIX/system.reg
        root=HKLM other=HKCU
    else
        wine_run "$(windows_path "$setup")" /S /CurrentUser
        folder="$user_dir/AppData/Local/Programs/Flarewick"
        menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Flarewick"
        hive=$WINEPREFIX/user.reg
        root=HKCU other=HKLM
    fi
    wineserver -w
    for file in flarewick.exe triggertool.exe README.txt examples/trigger.txt Uninstall.exe; do
        [ -f "$folder/$file" ] || fail "$kind: $folder/$file is not installed"
    done
    [ -f "$menu/Flarewick.lnk" ] || fail "$kind: no Start-menu shortcut in $menu"
    grep -q 'Uninstall\\\\Flarewick\]' "$hive" || fail "$kind: no uninstall entry in $(basename "$hive")"
    if grep -i -A3 '^\[Software\\\\Classes\\\\\.txt\]' "$WINEPREFIX"/*.reg | grep -qi flarewick; then
        fail "$kind: the installer took the .txt file type"
    fi
    [ "$(txt_state | grep ' type: ')" = "$(grep ' type: ' <<<"$txt_before")" ] ||
        fail "$kind: .txt is no longer of the type it was"
    # "Open with" for .txt: the application, with its type and command, in .txt's list; in
    # the hive of the install only.
    command=$(reg_value "$root\\$Application\\shell\\open\\command" '') ||
        fail "$kind: no $root\\$Application\\shell\\open\\command"
    program=$(sed -n 's/^"\(.*\)" "%1"$/\1/p' <<<"$command")
    [ -n "$program" ] && [ "${program,,}" = "$(drive_c_path "$folder/flarewick.exe")" ] ||
        fail "$kind: \"Open with\" runs $command, not the installed editor on the file"
    [ "$(reg_value "$root\\$Application" FriendlyAppName)" = Flarewick ] ||
        fail "$kind: \"Open with\" does not name the editor Flarewick"
    reg_value "$root\\$Application\\SupportedTypes" .txt >/dev/null ||
        fail "$kind: the application does not name .txt among its types"
    reg_key "$root\\$OpenWithList" || fail "$kind: no $root\\$OpenWithList"
    ! reg_key "$other\\$Application" || fail "$kind: the application is registered in $other too"
    ! reg_key "$other\\$OpenWithList" || fail "$kind: .txt's list names the editor in $other too"

    if [ $kind = machine ]; then # the installed editor as "Open with" runs it, the same edits as on Linux
        edit_with windows wine_run "$program"
        cmp "$work/linux/trigger.txt" "$work/windows/trigger.txt" ||
            fail "the Windows editor saved other bytes than the Linux editor"
    fi

    wine_run "$(windows_path "$folder/Uninstall.exe")" /S
    wineserver -w # the uninstaller runs on from a copy of itself
    [ ! -e "$folder/flarewick.exe" ] || fail "$kind: the uninstaller left $folder/flarewick.exe"
    [ ! -e "$menu/Flarewick.lnk" ] || fail "$kind: the uninstaller left the shortcut"
    ! grep -q 'Uninstall\\\\Flarewick\]' "$hive" || fail "$kind: the uninstaller left its entry"
    ! reg_key "$root\\$Application" || fail "$kind: the uninstaller left $root\\$Application"
    ! reg_key "$root\\$OpenWithList" || fail "$kind: the uninstaller left $root\\$OpenWithList"
    [ "$(txt_state)" = "$txt_before" ] ||
        fail "$kind: .txt's keys differ after the uninstall: $(txt_state | tr '\n' ';'), were $(tr '\n' ';' <<<"$txt_before")"
done
echo "installed and uninstalled per machine and per user"
