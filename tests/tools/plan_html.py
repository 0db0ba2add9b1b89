#!/usr/bin/python3
"""The show plan's HTML in a real browser: headless Chromium draws it (a screenshot, in
which the Week and Playbacks pictures must show their bars' and marks' colours where the
pictures stand) and prints it to PDF (whose text, read back with pdftotext, must hold every
trigger's sentence and every checklist row, and whose pages, as pdftoppm draws them, must
show the pictures' colours). The CSV, read with Python's csv module, has one row per check.

    plan_html.py TRIGGERTOOL FILE FROM DAYS WORKDIR
"""
import csv
import io
import os
import re
import subprocess
import sys

tool, path, start, days, work = sys.argv[1:6]
os.makedirs(work, exist_ok=True)
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def run(args, **kwargs):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs).stdout


def plan(form):
    return run([tool, "plan", path, "--from", start, "--days", days, "--format", form])


html_path = os.path.join(work, "plan.html")
with open(html_path, "wb") as f:
    f.write(plan("html"))
html = open(html_path, encoding="utf-8").read()
checks = list(csv.reader(io.StringIO(plan("csv").decode("utf-8"), newline="")))
text = plan("text").decode("utf-8")

# The CSV: a heading and one row per check, as many as the plan counts.
heading, rows = checks[0], checks[1:]
counted = re.search(r"^Commissioning checklist \((\d+) checks?\)$", text, re.M)
if not counted or int(counted.group(1)) != len(rows):
    fail("the CSV has %d rows, the plan counts %s" % (len(rows), counted and counted.group(1)))
if any(len(row) != len(heading) for row in rows):
    fail("a CSV row has another number of fields than the heading")
if [row[0] for row in rows] != [str(n) for n in range(1, len(rows) + 1)]:
    fail("the CSV's checks are not numbered 1 to N")


def chromium(*args):
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--user-data-dir=" + os.path.join(work, "profile")] + list(args) +
                   ["file://" + html_path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)


# Where the pictures stand: each page is a sheet of the page's size, 12 pixels apart
# below a 12-pixel padding, at the left of a window as wide as a sheet.
page_width = int(re.search(r"\.page \{[^}]*width: (\d+)px", html).group(1))
page_height = int(re.search(r"\.page \{[^}]*height: (\d+)px", html).group(1))
pages = html.split('<div class="page">')[1:]
pictures = {}
for index, page in enumerate(pages):
    for m in re.finditer(r'<div style="left:(\d+)px;top:(\d+)px"><svg [^>]*width="(\d+)" height="(\d+)"[^>]*'
                         r'aria-label="([^"]+)"', page):
        left, top, width, height = (int(v) for v in m.groups()[:4])
        pictures[m.group(5)] = (left, 12 + index * (page_height + 12) + top, width, height)
for name in ("The week", "The playbacks"):
    if name not in pictures:
        fail("no picture named " + name)
shot = os.path.join(work, "shot.png")
chromium("--hide-scrollbars", "--screenshot=" + shot,
         "--window-size=%d,%d" % (page_width, 12 + len(pages) * (page_height + 12)))


def colours(image, box):
    left, top, width, height = box
    raw = run(["convert", image, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage", "-depth", "8",
               "rgb:-"])
    counts = {}
    for i in range(0, len(raw) - 2, 3):
        rgb = raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
        counts[rgb] = counts.get(rgb, 0) + 1
    return counts


def mix(rgb, percent):
    out = 0
    for shift in (16, 8, 0):
        out |= ((rgb >> shift & 0xFF) * percent + 0xFF * (100 - percent)) // 100 << shift
    return out


PALETTE = [0x1F5FBF, 0x2E8B57, 0x7B3FA0, 0x00868B, 0x3949AB, 0x5F7F1F, 0x8E24AA, 0x4F6D7A]


def trigger_colour(title):
    h = 2166136261
    for byte in title.encode("utf-8"):
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return PALETTE[h % len(PALETTE)]


def show_colour(show):
    return PALETTE[(show % 8 + 7) % 8]


# The week: a mark in the colour of each clock trigger that fires in it, a band in the tint
# of each trigger of another event armed in it (as the agenda and the schedule say).
agenda = run([tool, "agenda", path, "--from", start, "--days", "7"]).decode("utf-8")
firing = sorted(set(re.findall(r"^\S+ \S+ \S+  (.+?)(?:  if .*)?$", agenda, re.M)))
if "The week" in pictures:
    week = colours(shot, pictures["The week"])
    for title in firing:
        if week.get(trigger_colour(title), 0) < 20:
            fail("the week shows no marks of %s (#%06x)" % (title, trigger_colour(title)))
    armed = [row[9].rsplit(", line ", 1)[0] for row in rows if row[1] == "input" and row[9]]
    if armed and not any(week.get(mix(trigger_colour(t), 22), 0) > 200 for t in armed):
        fail("the week shows no armed band")

# The playbacks: the bars of each show the schedule plays, solid where it runs, tinted
# under the hatching where it loops, and the power cut's red band.
timeline = run([tool, "timeline", path, "--from", start, "--days", days]).decode("utf-8")
if "The playbacks" in pictures:
    lanes = colours(shot, pictures["The playbacks"])
    for mode, show in set(re.findall(r"  (running|looping) show (\d+)", timeline)):
        colour = show_colour(int(show)) if mode == "running" else mix(show_colour(int(show)), 35)
        if lanes.get(colour, 0) < 50:
            fail("the playbacks show no %s bar of show %s (#%06x)" % (mode, show, colour))
    if "differs" in timeline and lanes.get(0xD32F2F, 0) < 20:
        fail("the playbacks show no power cut's red band")

# The printed pages: every sentence and every checklist row in their text, the pictures'
# colours on their pages, the file's name and page numbers in every footer.
pdf = os.path.join(work, "plan.pdf")
chromium("--no-pdf-header-footer", "--print-to-pdf=" + pdf)
pdf_text = run(["pdftotext", pdf, "-"]).decode("utf-8")
flat = " ".join(pdf_text.split())
dump = run([tool, "dump", path, "--explain"]).decode("utf-8")
sentences = [line[2:] for line in dump.splitlines()
             if line.startswith("  ") and not line.startswith("   ") and line not in ("  Conditions", "  Actions")]
if not sentences:
    fail("no sentences in dump --explain")
for sentence in sentences:
    if " ".join(sentence.split()) not in flat:
        fail("the PDF lacks the sentence: " + sentence)
for row in rows:
    for part in ("%s. %s" % (row[0], row[2]), row[8], row[4][:10]):
        if " ".join(part.split()) not in flat:
            fail("the PDF lacks check %s's %r" % (row[0], part))
page_count = int(re.search(r"^Pages:\s+(\d+)", run(["pdfinfo", pdf]).decode("utf-8"), re.M).group(1))
if page_count != len(pages):
    fail("the PDF has %d pages, the HTML %d" % (page_count, len(pages)))
name = os.path.basename(path)
for n in range(1, page_count + 1):
    if "page %d of %d" % (n, page_count) not in flat:
        fail("no footer 'page %d of %d'" % (n, page_count))
if flat.count(name + " SHA-256") < page_count:
    fail("the file's name is not in every footer")
run(["pdftoppm", "-r", "40", "-png", pdf, os.path.join(work, "page")])
saturated = []
for n in range(1, page_count + 1):
    image = os.path.join(work, "page-%d.png" % n)
    saturated.append(float(run(["convert", image, "-colorspace", "HSL", "-channel", "G", "-separate", "-format",
                                "%[fx:mean]", "info:"])))
if max(saturated) < 0.005:
    fail("no printed page shows the pictures' colours (mean saturations %s)" % saturated)

print("%d sentences, %d checks, %d pages, pictures at %s" % (len(sentences), len(rows), page_count, pictures))
sys.exit(1 if failures else 0)
