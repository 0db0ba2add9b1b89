#!/usr/bin/env bash
# Builds the Debian package and checks its metadata and contents.
set -euo pipefail
build=$1
command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || { echo "dpkg-dev or file is missing: no package built"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
deb=$(ls "$work"/flarewick_*_amd64.deb "$work"/flarewick_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || { echo "no package was made" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the programs' libraries, not written by hand.
grep -q "libwxgtk3.2" <<<"$depends"
grep -q "libc6" <<<"$depends"
contents=$(dpkg-deb -c "$deb")
grep -q "./usr/bin/flarewick$" <<<"$contents"
grep -q "./usr/share/applications/com.norvane.Flarewick.desktop$" <<<"$contents"
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/triggertool" --version
"$work/root/usr/bin/flarewick" --version
