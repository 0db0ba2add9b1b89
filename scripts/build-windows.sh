#!/usr/bin/env bash
# Cross-builds Flarewick for 64-bit Windows with MinGW-w64 into build-windows/ and makes
# the installer and the portable zip there. wxWidgets for Windows is built once from
# Debian's own source of the same version and kept in the cache folder.
# Usage: scripts/build-windows.sh [--no-package] [--test] [CMAKE ARGS...]
#   --no-package  build only, without the installer and the zip
#   --test        then run the Windows tests under Wine on a virtual X server
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
. scripts/deps.sh

package=1
test=0
while [ $# -gt 0 ]; do
    case $1 in
    --no-package) package=0 ;;
    --test) test=1 ;;
    *) break ;;
    esac
    shift
done

# The cross compiler with POSIX threads (std::thread, as on Linux), zlib for wx, Wine and
# a virtual X server for the tests, NSIS for the installer, GoogleTest's sources, Python
# for the test that reads the programs' version information.
flarewick_install g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis googletest \
    cmake make dpkg-dev xz-utils xvfb xauth openbox xdotool imagemagick zip unzip python3 \
    g++ libwxgtk3.2-dev # the Linux tool and editor that the tests compare with

# What the Windows wx is built with: the cache folder's name carries a digest of it, so a
# change of options or compiler builds a new one beside the old.
wx_version=3.2.2
wx_options=(--host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix --disable-shared --with-msw --without-libpng --without-libjpeg
    --without-libtiff --without-expat --with-zlib=sys --with-regex=builtin --without-opengl
    --disable-html --disable-xrc --disable-richtext --disable-stc --disable-webview --disable-mediactrl
    --disable-aui --disable-propgrid --disable-ribbon --disable-svg --disable-sound
    --disable-sockets --disable-debugreport --enable-precomp-headers)
wx_digest=$( (echo "${wx_options[*]}"; x86_64-w64-mingw32-g++-posix --version | head -1) | sha1sum | cut -c1-10)
wx_cache=${XDG_CACHE_HOME:-$HOME/.cache}/flarewick
wx_prefix=$wx_cache/wx-$wx_version-mingw-w64-$wx_digest

# Builds wx into $wx_prefix unless a whole build is there: the marker is written last,
# so a build that was stopped halfway is thrown away and done again.
build_wx() {
    [ -f "$wx_prefix/.complete" ] && return 0
    echo "flarewick: building wxWidgets $wx_version for Windows into $wx_prefix (once; about 10 minutes on 2 idle cores)" >&2
    # Under the lock any build folder is one that was stopped, also one of other options.
    rm -rf "$wx_prefix" "$wx_cache"/wx-$wx_version-*.build
    mkdir -p "$wx_prefix.build"
    local work=$wx_prefix.build

    # Debian's source of wx, fetched with a sources list and package lists of our own so
    # that the machine's apt configuration stays as it is.
    local uri suite
    read -r uri suite < <(flarewick_debian_archive)
    mkdir -p "$work/apt/lists/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" \
        >"$work/apt/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=-
        -o "Dir::State::Lists=$work/apt/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_options[@]}" update -qq
    (cd "$work" && apt-get "${apt_options[@]}" source -qq wxwidgets3.2 >/dev/null)
    local source
    source=$(find "$work" -maxdepth 1 -type d -name "wxwidgets3.2-$wx_version*" | head -1)
    [ -n "$source" ] || { echo "flarewick: the wxWidgets $wx_version source did not unpack" >&2; return 1; }

    mkdir -p "$work/build"
    (cd "$work/build" && "$source/configure" --prefix="$wx_prefix" "${wx_options[@]}" >configure.log 2>&1) ||
        { tail -30 "$work/build/configure.log" >&2; return 1; }
    make -C "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; return 1; }
    make -C "$work/build" install >"$work/install.log" 2>&1 || { tail -30 "$work/install.log" >&2; return 1; }
    rm -rf "$work"
    touch "$wx_prefix/.complete"
}

# The archive and suite of the machine's own Debian entry, for the matching deb-src line.
flarewick_debian_archive() {
    local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    awk '/^deb / && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i, $(i+1); exit } }
         /^URIs:/ { uri = $2 } /^Suites:/ && uri != "" && uri !~ /security/ { print uri, $2; exit }' \
        "${files[@]}" 2>/dev/null | head -1 | grep . || echo "http://deb.debian.org/debian bookworm"
}

mkdir -p "$wx_cache"
exec 9>"$wx_cache/wx-$wx_version.lock"
flock 9
build_wx
flock -u 9
# Release: the packages carry no debugging information, and the build is faster without it.
flarewick_configure build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DwxWidgets_CONFIG_EXECUTABLE="$wx_prefix/bin/wx-config" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build-windows -j "$(nproc)"
if [ $test -eq 1 ]; then
    # One Wine server for the whole run: started and stopped per test it costs two
    # seconds each time. The prefix is made first, as the server needs it; the server
    # that made it, and one left over by a run that was stopped, are ended.
    export WINEPREFIX=$PWD/build-windows/wineprefix
    scripts/wine-run.sh cmd /c exit
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    trap 'wineserver -k 2>/dev/null || true' EXIT
    # The tests make the packages first themselves, then install them. Wine waits up to
    # two seconds for a window manager at every window it hides: give it one. Wine's own
    # background programs start before the tests, with their output closed: started by a
    # test, they would hold its output open and ctest would wait for them.
    (cd build-windows && xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'openbox >/dev/null 2>&1 &
        ../scripts/wine-run.sh wineboot </dev/null >/dev/null 2>&1
        exec ctest --output-on-failure')
elif [ $package -eq 1 ]; then
    (cd build-windows && cpack -G "NSIS;ZIP" >/dev/null)
fi
if [ $package -eq 1 ]; then
    ls -1 "$PWD"/build-windows/Flarewick-*-win64*
fi
