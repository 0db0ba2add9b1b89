#!/usr/bin/env bash
# Builds the Debian package and checks its metadata and contents. The package is kept in
# BUILD/packages/ for the checkers' test (lint_deb.sh).
set -euo pipefail
build=$1
command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || { echo "dpkg-dev or file is missing: no package built"; exit 0; }
work=$build/packages
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
rm -rf "$work/_CPack_Packages"
deb=$(ls "$work"/flarewick_*_amd64.deb "$work"/flarewick_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || { echo "no package was made" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the programs' libraries, not written by hand.
grep -q "libwxgtk3.2" <<<"$depends"
grep -q "libc6" <<<"$depends"
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/flarewick usr/bin/triggertool usr/share/applications/com.norvane.Flarewick.desktop \
    usr/share/doc/flarewick/copyright usr/share/doc/flarewick/changelog.gz usr/share/doc/flarewick/README.md.gz \
    usr/share/doc/flarewick/examples/trigger.txt \
    usr/share/man/man1/flarewick.1.gz usr/share/man/man1/triggertool.1.gz; do
    grep -q "\./$file\$" <<<"$contents" || { echo "the package lacks /$file" >&2; exit 1; }
done
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/triggertool" --version
"$work/root/usr/bin/flarewick" --version
# The programs are stripped; their debugging information stays in the build tree.
for program in flarewick triggertool; do
    file -L "$work/root/usr/bin/$program" | grep -q ", stripped" || { echo "$program is not stripped" >&2; exit 1; }
done
