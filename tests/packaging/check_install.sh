#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop needs is there and valid.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share
for file in \
    usr/bin/flarewick usr/bin/triggertool \
    usr/share/applications/com.norvane.Flarewick.desktop \
    usr/share/metainfo/com.norvane.Flarewick.metainfo.xml \
    usr/share/mime/packages/com.norvane.Flarewick.xml \
    usr/share/icons/hicolor/scalable/apps/com.norvane.Flarewick.svg \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/com.norvane.Flarewick.png \
    usr/share/man/man1/flarewick.1.gz usr/share/man/man1/triggertool.1.gz \
    usr/share/doc/flarewick/{copyright,changelog.gz,README.md.gz,examples/trigger.txt}; do
    [ -e "$root/$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
"$root/usr/bin/flarewick" --version | grep -qx "flarewick [0-9.]*"
"$root/usr/bin/triggertool" --version | grep -qx "triggertool [0-9.]*"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/com.norvane.Flarewick.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/com.norvane.Flarewick.metainfo.xml"
fi
if command -v xmllint >/dev/null; then
    xmllint --noout "$share/mime/packages/com.norvane.Flarewick.xml"
fi
# The icon sizes are what their folders say.
if command -v identify >/dev/null && identify -version 2>/dev/null | grep -q ImageMagick; then
    for size in 16 24 32 48 64 128 256; do
        [ "$(identify -format %wx%h "$share/icons/hicolor/${size}x${size}/apps/com.norvane.Flarewick.png")" = "${size}x${size}" ]
    done
fi
# A file named trigger.txt gets its own type, and only such a file.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    XDG_DATA_DIRS=$share update-mime-database "$share/mime" >/dev/null
    probe=$(mktemp -d)
    printf 'trigger = poweron\r\n' >"$probe/trigger.txt"
    printf 'hello\n' >"$probe/notes.txt"
    type=$(XDG_DATA_DIRS=$share:/usr/share gio info -a standard::content-type "$probe/trigger.txt" | sed -n 's/.*content-type: //p')
    other=$(XDG_DATA_DIRS=$share:/usr/share gio info -a standard::content-type "$probe/notes.txt" | sed -n 's/.*content-type: //p')
    rm -rf "$probe"
    [ "$type" = "text/x-flarewick-trigger" ] || { echo "trigger.txt is $type" >&2; exit 1; }
    [ "$other" = "text/plain" ] || { echo "notes.txt is $other" >&2; exit 1; }
fi
echo "install tree complete and valid"
