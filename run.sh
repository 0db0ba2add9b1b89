#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the editor: ./run.sh [FILE]
set -euo pipefail

args=()
for arg in "$@"; do
    # A file named relative to where the user stands, before we change directory.
    if [[ "$arg" != -* ]]; then arg=$(realpath -m -- "$arg"); fi
    args+=("$arg")
done

start=$PWD # the Open dialog starts where the user stands, not in the project
cd "$(dirname "$(realpath "$0")")"
. scripts/deps.sh
flarewick_install "${FLAREWICK_BUILD_PACKAGES[@]}"
# Only what starts here is built. A new tree leaves the tests out; one that test.sh
# configured keeps them for test.sh, which builds them itself.
if [ -f build/CMakeCache.txt ]; then
    flarewick_configure build
else
    flarewick_configure build -DFLAREWICK_TESTS=OFF
fi
cmake --build build -j "$(nproc)" --target flarewick triggertool

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "flarewick: built build/flarewick, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "flarewick: run it from a desktop session, or headless with: xvfb-run ./run.sh" >&2
    exit 1
fi
program=$PWD/build/flarewick
cd "$start"
exec "$program" "${args[@]}"
