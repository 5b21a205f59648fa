#!/usr/bin/env python3
"""Judges screenshots of the main window: finds the hint box of the page in front by its
background colour and checks that the box lies inside the page with its white text
whole inside it. Reads one file name a line (binary PPM, 8 bits) and answers each with
one line: "0 <colour>" when the hint is whole, "1 <why>" when it is cut, "2" when no
hint box is to be seen, "3 <why>" when the picture cannot be read."""
import sys

HINTS = {"green": (0, 128, 0), "blue": (0, 0, 255), "red": (255, 0, 0)}
# The hints stand right of the countdown, between the tab row and the page's bottom.
LEFT, TOP, BOTTOM = 250, 27, 96
FRAME = 2  # columns of the page control's frame at the window's right edge


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def judge(picture):
    width, height, px = read_ppm(picture)

    def pixel(x, y):
        i = (y * width + x) * 3
        return tuple(px[i:i + 3])

    region = [(x, y) for y in range(TOP, min(BOTTOM, height)) for x in range(LEFT, width)]
    counts = {name: sum(1 for x, y in region if pixel(x, y) == rgb) for name, rgb in HINTS.items()}
    name = max(counts, key=counts.get)
    if counts[name] < 100:
        return "2"
    rgb = HINTS[name]
    box = [(x, y) for x, y in region if pixel(x, y) == rgb]
    left, right = min(x for x, _ in box), max(x for x, _ in box)
    top, bottom = min(y for _, y in box), max(y for _, y in box)
    text = [(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)
            if min(pixel(x, y)) >= 250]
    where = f"{name} box {left},{top} to {right},{bottom}"
    if not text:
        return f"1 {where}: no white text in it"
    t_left, t_right = min(x for x, _ in text), max(x for x, _ in text)
    t_top, t_bottom = min(y for _, y in text), max(y for _, y in text)
    where += f", text {t_left},{t_top} to {t_right},{t_bottom}"
    if right >= width - FRAME - 1 or bottom >= min(BOTTOM, height) - FRAME - 1:
        return f"1 {where}: the box reaches the page's edge"
    # A box cut short cuts its text: the text would touch the box's side, and its
    # centred lines would no longer stand in the middle. (A descender may reach the
    # bottom row: the lines fill the box's height exactly.)
    if not (left < t_left and t_right < right and top < t_top):
        return f"1 {where}: the text touches the box's side"
    if abs((t_left - left) - (right - t_right)) > 2:
        return f"1 {where}: the text is not centred in its box"
    return f"0 {name}"


# One process for all the screenshots: the interpreter's start costs more than a check.
for line in sys.stdin:
    try:
        with open(line.rstrip("\n"), "rb") as f:
            verdict = judge(f.read())
    except (OSError, ValueError, IndexError) as e:
        verdict = f"3 {e}"
    print(verdict, flush=True)
