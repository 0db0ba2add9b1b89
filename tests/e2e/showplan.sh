#!/usr/bin/env bash
# The show plan from the File menu: Print Preview pages through it; Print, with the
# desktop's "Print to File", gives a PDF whose text holds the triggers' sentences and the
# checklist and whose pages show the pictures in colour; Export Show Plan writes one HTML
# file and Export Checklist the CSV, one row per check.
# Usage: showplan.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/e2e.sh"
e2e_begin showplan "$1" "$2"
e2e_x
export HOME=$E2E_WORK # where GTK's Print to File writes output.pdf
cd "$E2E_WORK"
file=$E2E_WORK/trigger.txt
cp "$E2E_SOURCE/tests/fixtures/showplan_visitorcentre.txt" "$file"
e2e_editor "$file"
sentence="Every Monday to Friday at 9:00"

# Print Preview: its first page, then the next one (its button), then closed.
e2e_keys alt+f v
preview=$(e2e_dialog "Print Preview")
sleep 1
import -window "$preview" "$E2E_WORK/page1.png"
e2e_geometry "$preview"
e2e_click "$preview" 290 22 # the next page's button, right of the page count
sleep 1
import -window "$preview" "$E2E_WORK/page2.png"
differ=$(compare -metric AE "$E2E_WORK/page1.png" "$E2E_WORK/page2.png" null: 2>&1 || true)
[ "${differ%% *}" -gt 1000 ] 2>/dev/null || e2e_fail "the preview did not go to the next page ($differ pixels differ)"
e2e_keys Escape
e2e_expect_gone "^Print Preview"

# Print, to a file: the desktop's dialog, its Print to File printer, then Print.
e2e_activate "$E2E_WINDOW"
e2e_keys ctrl+p
dialog=$(e2e_dialog "Print")
sleep 1
e2e_click "$dialog" 84 88 # the printer list's Print to File
sleep 0.5
e2e_keys alt+p
e2e_wait "the printed PDF" test -s "$E2E_WORK/output.pdf"
sleep 1
pdftotext -layout "$E2E_WORK/output.pdf" "$E2E_WORK/output.txt"
grep -q "$sentence" "$E2E_WORK/output.txt" || e2e_fail "the PDF's text lacks the sentence"
grep -q "Commissioning checklist" "$E2E_WORK/output.txt" || e2e_fail "the PDF's text lacks the checklist"
pdftoppm -r 30 -png "$E2E_WORK/output.pdf" "$E2E_WORK/sheet"
coloured=0
for sheet in "$E2E_WORK"/sheet*.png; do
    saturation=$(convert "$sheet" -colorspace HSL -channel G -separate -format '%[fx:mean]' info:)
    awk -v s="$saturation" 'BEGIN { exit !(s > 0.005) }' && coloured=1
done
[ "$coloured" -eq 1 ] || e2e_fail "no printed page shows the pictures in colour"

# Export Show Plan and Export Checklist, each through its file dialog, which opens in the
# home folder (the work folder here): a name alone, as a path typed there is completed
# while it is typed.
e2e_activate "$E2E_WINDOW"
e2e_keys alt+f e
e2e_dialog "Export show plan" >/dev/null
e2e_keys ctrl+a
e2e_type "plan.html"
e2e_keys Return
e2e_wait "the exported plan" test -s "$E2E_WORK/plan.html"
grep -q "$sentence" "$E2E_WORK/plan.html" || e2e_fail "the HTML lacks the sentence"
grep -q "<svg" "$E2E_WORK/plan.html" || e2e_fail "the HTML has no picture"
e2e_keys alt+f c
e2e_dialog "Export checklist" >/dev/null
e2e_keys ctrl+a
e2e_type "checklist.csv"
e2e_keys Return
e2e_wait "the exported checklist" test -s "$E2E_WORK/checklist.csv"
"$E2E_BUILD/triggertool" plan "$file" --format csv >"$E2E_WORK/tool.csv" || true
rows=$(python3 -c 'import csv,sys; print(len(list(csv.reader(open(sys.argv[1], newline="")))))' "$E2E_WORK/checklist.csv")
toolrows=$(python3 -c 'import csv,sys; print(len(list(csv.reader(open(sys.argv[1], newline="")))))' "$E2E_WORK/tool.csv")
[ "$rows" -gt 1 ] && [ "$rows" = "$toolrows" ] || e2e_fail "the checklist has $rows rows, the tool's $toolrows"
