#!/usr/bin/env bash
# triggertool.exe format under Wine against the Linux tool, byte for byte and exit code
# for exit code, on every fixture and the generated 10,000-trigger file.
set -euo pipefail
FLAREWICK_SOURCE=$1
bin=$2
. "$FLAREWICK_SOURCE/tests/windows/windows.sh"
work=$bin/format-compare
rm -rf "$work"
mkdir -p "$work"
wine_run "$bin/tests/write_generated.exe" 10000 "$(windows_path "$work/generated-10k.txt")"

failed=0
count=0
for file in "$FLAREWICK_SOURCE"/tests/fuzz/corpus/* "$FLAREWICK_SOURCE/examples/trigger.txt" "$work/generated-10k.txt"; do
    linux_status=0
    windows_status=0
    "$bin/linux/triggertool" format "$file" >"$work/linux.out" 2>/dev/null || linux_status=$?
    wine_run "$bin/triggertool.exe" format "$(windows_path "$file")" >"$work/windows.out" 2>/dev/null ||
        windows_status=$?
    count=$((count + 1))
    if ! cmp -s "$work/linux.out" "$work/windows.out" || [ $linux_status -ne $windows_status ]; then
        echo "differs: $file (exit $linux_status on Linux, $windows_status on Windows)"
        cmp "$work/linux.out" "$work/windows.out" || true
        failed=$((failed + 1))
    fi
done
[ -s "$work/windows.out" ] # the last, the large file, was written
echo "compared $count files: $failed differ"
[ $failed -eq 0 ]
