# Shared steps of the end-to-end stories: the real editor on its own virtual X server with
# a window manager, driven by keys and the mouse through the server (xdotool), checked by
# what a person sees or gets (window titles, dialogs, the clipboard, the saved bytes).
# A story sources this file, then: e2e_begin NAME BUILD_DIR SOURCE_DIR; e2e_x; ...
# shellcheck shell=bash
set -euo pipefail
shopt -s inherit_errexit # a failed wait inside $(...) ends the story too

E2E_TIMEOUT=${E2E_TIMEOUT:-15} # seconds any one wait may take

# A work folder for the story (kept when it fails), its own settings and state folders,
# and the clean-up of everything it starts.
e2e_begin() {
    E2E_NAME=$1
    E2E_BUILD=$(realpath "$2")
    E2E_SOURCE=$(realpath "$3")
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/flarewick-e2e-$E2E_NAME.XXXXXX")
    E2E_PIDS=()
    E2E_EDITOR=
    echo "$E2E_NAME: work folder $E2E_WORK"
    export XDG_STATE_HOME=$E2E_WORK/state XDG_CONFIG_HOME=$E2E_WORK/config
    mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
    export NO_AT_BRIDGE=1
    trap e2e_end EXIT
}

e2e_end() {
    local status=$?
    local pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [ "$status" -eq 0 ]; then
        rm -rf "$E2E_WORK"
        echo "$E2E_NAME: passed"
    else
        echo "$E2E_NAME: FAILED; its files and screenshot are in $E2E_WORK" >&2
    fi
}

# Says what went wrong, keeps a picture of the screen, and ends the story.
e2e_fail() {
    echo "$E2E_NAME: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$E2E_WORK/failure.png" 2>/dev/null; then
        echo "$E2E_NAME: screenshot $E2E_WORK/failure.png" >&2
    fi
    exit 1
}

# Runs a command until it succeeds, at most E2E_TIMEOUT seconds: e2e_wait WHAT COMMAND...
e2e_wait() {
    local what=$1
    shift
    local end=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$end" ] || e2e_fail "timed out waiting for $what"
        sleep 0.1
    done
}

# A virtual X server on a free display (it picks the number itself) and a window manager,
# without which the keyboard focus goes nowhere.
e2e_x() {
    exec {fd}>"$E2E_WORK/display"
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    exec {fd}>&-
    e2e_wait "the X server" test -s "$E2E_WORK/display"
    export DISPLAY=:$(head -n 1 "$E2E_WORK/display")
    openbox --startup "touch $E2E_WORK/openbox-ready" >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait "the window manager" test -e "$E2E_WORK/openbox-ready"
}

# Starts the editor (arguments: as on its command line) and waits for its main window,
# whose id is then in E2E_WINDOW. The environment may set more, e.g. the recovery period.
e2e_editor() {
    "$E2E_BUILD/flarewick" "$@" >>"$E2E_WORK/editor.log" 2>&1 &
    E2E_EDITOR=$!
    E2E_PIDS+=("$E2E_EDITOR")
    E2E_WINDOW=$(e2e_find_window "Flarewick by Norvane")
    e2e_activate "$E2E_WINDOW"
}

# The id of a visible window whose title matches a regular expression.
e2e_find_window() {
    local id
    id=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) ||
        e2e_fail "no window titled like \"$1\" appeared"
    [ -n "$id" ] || e2e_fail "no window titled like \"$1\" appeared"
    echo "$id"
}

# Waits for a dialog by its exact title, activates it and gives its id.
e2e_dialog() {
    local id
    id=$(e2e_find_window "^$1\$")
    e2e_activate "$id"
    echo "$id"
}

e2e_activate() {
    timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        e2e_fail "window $1 could not be activated"
}

e2e_title() { xdotool getwindowname "${1:-$E2E_WINDOW}" 2>/dev/null; }

title_is() { [ "$(e2e_title "$2")" = "$1" ]; }

# Waits until the window's title is the given one.
e2e_expect_title() {
    local window=${2:-$E2E_WINDOW}
    local end=$((SECONDS + E2E_TIMEOUT))
    until title_is "$1" "$window"; do
        [ "$SECONDS" -lt "$end" ] || e2e_fail "the title is \"$(e2e_title "$window")\", not \"$1\""
        sleep 0.1
    done
}

window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits until no visible window's title matches.
e2e_expect_gone() { e2e_wait "the window \"$1\" to go" window_gone "$1"; }

# Keys as xdotool names them, through the server to the focused window, one by one, with
# time for the editor to take each.
e2e_keys() {
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.15
    done
}

e2e_type() { xdotool type --delay 30 "$1"; }

# The clipboard, as another program pasting would get it.
e2e_clipboard() { xclip -o -selection clipboard 2>/dev/null; }

clipboard_is() { cmp -s <(e2e_clipboard) <(printf '%s' "$1"); }

# Waits until the clipboard holds exactly the text, byte for byte.
e2e_expect_clipboard() {
    local end=$((SECONDS + E2E_TIMEOUT))
    until clipboard_is "$1"; do
        if [ "$SECONDS" -ge "$end" ]; then
            diff <(printf '%s' "$1" | od -c) <(e2e_clipboard | od -c) >&2 || true
            e2e_fail "the clipboard does not hold what was expected (diff of the bytes above: expected, got)"
        fi
        sleep 0.1
    done
}

# Offers text on the clipboard, as another program copying it would.
e2e_set_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard
    e2e_wait "the clipboard" clipboard_is "$1"
}

# Waits until a file holds exactly the bytes of another.
e2e_expect_bytes() {
    local file=$1 expected=$2
    local end=$((SECONDS + E2E_TIMEOUT))
    until cmp -s "$file" "$expected"; do
        if [ "$SECONDS" -ge "$end" ]; then
            diff "$expected" "$file" >&2 || true
            e2e_fail "$file does not hold the expected bytes (diff above)"
        fi
        sleep 0.1
    done
}

# Writes text with the file's CR LF line ends: e2e_crlf FILE < text
e2e_crlf() { sed 's/$/\r/' >"$1"; }

# The triggers of a file as triggertool dump lists them (titles only).
e2e_dump_titles() { "$E2E_BUILD/triggertool" dump "$1" | grep -v '^ '; }

# A point of a window, relative to its top left corner: e2e_click WINDOW X Y
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Window geometry: sets E2E_X E2E_Y E2E_W E2E_H.
e2e_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/E2E_\1=/p')"
    E2E_W=$E2E_WIDTH
    E2E_H=$E2E_HEIGHT
}
