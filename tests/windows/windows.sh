# Sourced by the Windows tests: Wine and path helpers.

# The Windows name of a Linux path: Wine's drive Z: is the root.
windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

wine_run() {
    "$FLAREWICK_SOURCE/scripts/wine-run.sh" "$@"
}

# Waits until a command succeeds, or fails after LIMIT seconds: wait_for LIMIT CMD...
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}
