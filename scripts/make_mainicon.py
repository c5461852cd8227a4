#!/usr/bin/env python3
"""Draws the program icon, a 32x32 picture in the 16 standard colours and a
transparent mask, as XPM. The Linux icons (packaging/linux/make_icons.py) and
the Windows icon (packaging/windows/make_icon.py) are drawn from its picture.

A green board with copper tracks and pads on the left and an arrow into a
text sheet on the right: a listing becoming a board file.
Usage: scripts/make_mainicon.py > app/qt/mainicon.xpm
"""


SIZE = 32
PALETTE = {  # key: (name, RGB); blank is the transparent mask
    " ": ("none", "None"),
    ".": ("black", "#000000"), "m": ("maroon", "#800000"), "g": ("green", "#008000"),
    "o": ("olive", "#808000"), "n": ("navy", "#000080"), "p": ("purple", "#800080"),
    "t": ("teal", "#008080"), "s": ("silver", "#C0C0C0"), "d": ("gray", "#808080"),
    "r": ("red", "#FF0000"), "l": ("lime", "#00FF00"), "y": ("yellow", "#FFFF00"),
    "b": ("blue", "#0000FF"), "f": ("fuchsia", "#FF00FF"), "a": ("aqua", "#00FFFF"),
    "w": ("white", "#FFFFFF"),
}

grid = [[" "] * SIZE for _ in range(SIZE)]


def fill(x0, y0, x1, y1, key):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            grid[y][x] = key


def frame(x0, y0, x1, y1, key):
    fill(x0, y0, x1, y0, key)
    fill(x0, y1, x1, y1, key)
    fill(x0, y0, x0, y1, key)
    fill(x1, y0, x1, y1, key)


def pad(cx, cy):
    fill(cx - 1, cy - 1, cx + 1, cy + 1, "y")
    grid[cy][cx] = "."


# The board.
fill(1, 3, 20, 28, "g")
frame(1, 3, 20, 28, ".")
# Tracks between pads, with one bend.
fill(5, 8, 15, 8, "o")
fill(15, 8, 15, 22, "o")
fill(5, 22, 15, 22, "o")
fill(5, 15, 11, 15, "o")
for cx, cy in ((5, 8), (15, 8), (5, 15), (11, 15), (5, 22), (15, 22)):
    pad(cx, cy)
# A component outline.
frame(8, 18, 12, 25, "w")
# The sheet of text.
fill(23, 6, 30, 25, "w")
frame(23, 6, 30, 25, "d")
for y in range(9, 24, 3):
    fill(25, y, 28 if y % 2 else 27, y, "n")
# The arrow from board to sheet.
fill(17, 14, 19, 16, "r")
for i in range(4):
    fill(19 + i, 12 + i, 19 + i, 18 - i, "r")


print("/* XPM */")
print("static const char* const mainicon[] = {")
print(f'"{SIZE} {SIZE} {len(PALETTE)} 1",')
for key, (_, rgb) in PALETTE.items():
    print(f'"{key} c {rgb}",')
rows = ['"' + "".join(row) + '"' for row in grid]
print(",\n".join(rows))
print("};")
