#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross-built tests: one Wine prefix per build
# tree (made on first use), Wine's own messages off. WINEPREFIX, when set, wins.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$PWD/wineprefix
    dir=$PWD
    while [ "$dir" != / ]; do # the top of the build tree: where CMakeCache.txt is
        if [ -f "$dir/CMakeCache.txt" ]; then
            WINEPREFIX=$dir/wineprefix
            break
        fi
        dir=$(dirname "$dir")
    done
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine)
if [ ! -d "$WINEPREFIX" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
