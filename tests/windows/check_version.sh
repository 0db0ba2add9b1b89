#!/usr/bin/env bash
# The installer and the zip's programs carry version information (the Details of
# Explorer's Properties): this version, in the fixed part and as text, with the product,
# the maker and a copyright line. check_version.sh BIN VERSION
set -euo pipefail
bin=$1
version=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$(ls "$bin"/Flarewick-*-win64.zip)" flarewick.exe triggertool.exe -d "$work"
status=0
for program in "$work/flarewick.exe" "$work/triggertool.exe" "$(ls "$bin"/Flarewick-*-win64-setup.exe)"; do
    name=$(basename "$program")
    info=$(python3 "$here/versioninfo.py" "$program") || { status=1; continue; }
    for line in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" "FileVersion=$version" \
        "ProductVersion=$version" "ProductName=Flarewick" "CompanyName=Norvane"; do
        grep -qxF "$line" <<<"$info" || { echo "$name: no $line in its version information:"; echo "$info"; status=1; }
    done
    grep -qx "LegalCopyright=(C) [0-9]\{4\} Norvane" <<<"$info" || { echo "$name: no copyright line"; status=1; }
    grep -q "^FileDescription=." <<<"$info" || { echo "$name: no description"; status=1; }
done
[ $status -eq 0 ] && echo "the installer and both programs carry version $version"
exit $status
