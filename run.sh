#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the editor: ./run.sh [FILE]
set -euo pipefail

args=()
for arg in "$@"; do
    # A file named relative to where the user stands, before we change directory.
    if [[ "$arg" != -* ]]; then arg=$(realpath -m -- "$arg"); fi
    args+=("$arg")
done

cd "$(dirname "$(realpath "$0")")"
. scripts/deps.sh
flarewick_install "${FLAREWICK_BUILD_PACKAGES[@]}"
flarewick_build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "flarewick: built build/flarewick, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "flarewick: run it from a desktop session, or headless with: xvfb-run ./run.sh" >&2
    exit 1
fi
exec build/flarewick "${args[@]}"
