#!/usr/bin/env python3
"""Draws the Flarewick mark (a flame over a rail, on a night-blue tile) and writes it as
the 32 x 32 XPM the program builds in: 211 colours, two characters per pixel, the first
colour transparent. Run it from this folder after changing the design."""
import math

SIZE, SAMPLES, COLOURS = 32, 8, 210  # 210 opaque colours plus "None"


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def in_tile(x, y):
    r, lo, hi = 6.0, 1.0, 31.0
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def flame_depth(x, y, cx, base, top, radius):
    """0 at the flame's outline, rising to 1 at its core; negative outside."""
    if y >= base:
        d = math.hypot(x - cx, y - base) / radius
        return 1.0 - d
    if y < top:
        return -1.0
    t = (y - top) / (base - top)
    sway = 1.6 * math.sin((1.0 - t) * math.pi) * (1.0 - t)  # the tip leans as a flame does
    half = radius * t ** 0.75
    if half <= 0:
        return -1.0
    return 1.0 - abs(x - cx - sway) / half


def sample(x, y):
    if not in_tile(x, y):
        return None
    colour = mix((0.17, 0.22, 0.46), (0.04, 0.06, 0.16), (y - 1) / 30)
    glow = max(0.0, 1.0 - math.hypot(x - 16, y - 17) / 13)
    colour = mix(colour, (0.45, 0.20, 0.35), glow * glow * 0.8)
    # The rail: the controller the flame sets going.
    if 25.2 <= y <= 27.2 and 7.5 <= x <= 24.5:
        colour = mix((0.78, 0.85, 1.0), (0.45, 0.55, 0.85), (y - 25.2) / 2)
    outer = flame_depth(x, y, 16.0, 18.5, 3.5, 6.8)
    if outer >= 0:
        colour = mix((0.93, 0.20, 0.10), (1.0, 0.62, 0.12), outer * 2.2)
        inner = flame_depth(x, y, 16.0, 19.5, 9.5, 3.6)
        if inner >= 0:
            colour = mix((1.0, 0.80, 0.25), (1.0, 0.98, 0.85), inner * 1.6)
    if 21.0 <= y <= 25.2 and abs(x - 16) <= 0.7:
        colour = (0.20, 0.16, 0.18)  # the wick
    return colour


def render():
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits * 2 < SAMPLES * SAMPLES:
                row.append(None)
            else:
                row.append(tuple(round(255 * v / hits) for v in acc))
        pixels.append(row)
    return pixels


def median_cut(colours, count):
    boxes = [colours]
    while len(boxes) < count:
        boxes.sort(key=lambda b: max(max(c[i] for c in b) - min(c[i] for c in b) for i in range(3)) if len(b) > 1 else -1)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        axis = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[axis])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return boxes


def main():
    pixels = render()
    distinct = sorted({c for row in pixels for c in row if c is not None})
    boxes = median_cut(distinct, COLOURS)
    palette, index = [], {}
    for box in boxes:
        mean = tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3))
        for c in box:
            index[c] = len(palette)
        palette.append(mean)
    while len(palette) < COLOURS:  # a design with fewer colours still fills the table
        palette.append(palette[-1])
    chars = "".join(chr(c) for c in range(35, 127) if chr(c) != "\\")
    codes = ["  "] + [chars[i // len(chars)] + chars[i % len(chars)] for i in range(COLOURS)]
    lines = ['"%d %d %d 2",' % (SIZE, SIZE, COLOURS + 1), '"  c None",']
    lines += ['"%s c #%02X%02X%02X",' % (codes[i + 1], *p) for i, p in enumerate(palette)]
    for r, row in enumerate(pixels):
        text = "".join("  " if c is None else codes[index[c] + 1] for c in row)
        lines.append('"%s"%s' % (text, "," if r < SIZE - 1 else ""))
    with open("flarewick.xpm", "w") as out:
        out.write("/* XPM */\nstatic const char* const flarewick_xpm[] = {\n")
        out.write("\n".join(lines) + "\n};\n")
    print("distinct colours drawn:", len(distinct))


main()
