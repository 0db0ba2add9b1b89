#!/usr/bin/env bash
# Builds the Linux triggertool and editor from the same sources into BIN/linux, for the
# tests that compare them with the Windows ones: linux_build.sh SOURCE BIN
set -euo pipefail
src=$1
tree=$2/linux
env -u CC -u CXX cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLAREWICK_TESTS=OFF >/dev/null
cmake --build "$tree" -j "$(nproc)" --target triggertool flarewick
