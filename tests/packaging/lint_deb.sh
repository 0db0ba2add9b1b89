#!/usr/bin/env bash
# The Debian package as its checkers see it: lintian, desktop-file-validate on its desktop
# entry, appstreamcli on its AppStream metadata and on the whole tree it installs. Any
# error or warning fails (lintian's informational tags are shown, not counted).
# lint_deb.sh BUILD SOURCE (after check_deb.sh, which leaves the package in BUILD/packages/)
set -euo pipefail
build=$1
source=$2
work=$build/packages
deb=$(ls "$work"/flarewick_*.deb)
root=$work/root
for tool in lintian desktop-file-validate appstreamcli dpkg-parsechangelog; do
    command -v $tool >/dev/null || { echo "$tool is missing (./test.sh installs it)" >&2; exit 1; }
done
status=0
fail() {
    echo "lint: $*" >&2
    status=1
}

# lintian warns that it runs as root, which CI and these machines do: not a finding.
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian found errors or warnings (above)"

# desktop-file-validate exits 0 on warnings: anything it says is a finding.
desktop=$root/usr/share/applications/com.norvane.Flarewick.desktop
said=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$said" ] || { echo "$said"; fail "desktop-file-validate: $desktop"; }

appstreamcli validate --no-net --strict --explain "$root/usr/share/metainfo/com.norvane.Flarewick.metainfo.xml" ||
    fail "appstreamcli validate (above)"
# The tree as a software centre reads it: the metainfo with its desktop entry and icons.
said=$(appstreamcli validate-tree --no-net "$root" 2>&1) || { echo "$said"; fail "appstreamcli validate-tree"; }
grep -E '^ *[EWI]:' <<<"$said" && fail "appstreamcli validate-tree (above)"

# The changelog's newest entry is this version: a new version needs its entry.
version=$(dpkg-deb -f "$deb" Version)
newest=$(gzip -dc "$root/usr/share/doc/flarewick/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$newest" = "$version" ] || fail "the package is $version but its changelog's newest entry is $newest"

# Every variable the programs read is in the ENVIRONMENT section of a man page.
environment=$(for page in "$root"/usr/share/man/man1/*.1.gz; do
    gzip -dc "$page" | sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p'
done)
for variable in $(cd "$source" && grep -rhoE '(wxGetEnv|getenv)\("[A-Za-z_0-9]+"' \
    app model tree wizard analysis triggerfile tools | sed 's/.*("//; s/"$//' | sort -u); do
    grep -qw -- "$variable" <<<"$environment" || fail "no man page's ENVIRONMENT section names $variable"
done

[ $status -eq 0 ] && echo "lintian, desktop-file-validate and appstreamcli: no error or warning; the man pages name every variable read"
exit $status
