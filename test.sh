#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test; the GUI tests run
# under a virtual X server. Extra arguments go to ctest (for example -R ConfigFile).
set -euo pipefail
cd "$(dirname "$(realpath "$0")")"
. scripts/deps.sh
flarewick_install "${FLAREWICK_BUILD_PACKAGES[@]}" "${FLAREWICK_TEST_PACKAGES[@]}"
flarewick_build build -DFLAREWICK_TESTS=ON
cd build
exec xvfb-run -a -s '-screen 0 1280x1024x24' ctest --output-on-failure "$@"
