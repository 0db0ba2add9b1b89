#!/usr/bin/env bash
# Builds the Linux triggertool and editor from the same sources for the tests that
# compare them with the Windows ones, and points BIN/linux at them: linux_build.sh SOURCE BIN
# The README's Linux tree (build/), when configured, is that build: it is brought up to
# date rather than built a second time (CI has just built it).
set -euo pipefail
src=$1
link=$2/linux
tree=$src/build
if [ ! -f "$tree/CMakeCache.txt" ]; then
    tree=$2/linux-build
    env -u CC -u CXX cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLAREWICK_TESTS=OFF >/dev/null
fi
cmake --build "$tree" -j "$(nproc)" --target triggertool flarewick
rm -rf "$link"
ln -s "$tree" "$link"
