#!/usr/bin/env python3
"""Draws the program icon for the Linux desktop from the same 32x32 picture as
MAINICON (scripts/make_mainicon.py): a scalable SVG with one square per pixel,
and PNGs in the sizes that menus and launchers use.

Usage: packaging/linux/make_icons.py [OUTDIR]   (default: packaging/linux/icons)
Writes OUTDIR/hicolor/scalable/apps/ID.svg and OUTDIR/hicolor/NxN/apps/ID.png.
"""

import contextlib
import importlib.util
import io
import os
import struct
import sys
import zlib

APP_ID = "org.padloom.Padloom"
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))


def load_picture():
    """The grid and palette of make_mainicon.py, whose XPM output is dropped."""
    path = os.path.join(HERE, "..", "..", "scripts", "make_mainicon.py")
    spec = importlib.util.spec_from_file_location("make_mainicon", path)
    module = importlib.util.module_from_spec(spec)
    argv = sys.argv
    sys.argv = [path]
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            spec.loader.exec_module(module)
    finally:
        sys.argv = argv
    return module.grid, module.PALETTE


def rgba(palette, key):
    rgb = palette[key][1]
    if rgb == "None":
        return (0, 0, 0, 0)
    return (int(rgb[1:3], 16), int(rgb[3:5], 16), int(rgb[5:7], 16), 255)


def svg(grid, palette):
    """One rectangle per horizontal run of a colour, crisp at any size."""
    size = len(grid)
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
    ]
    for y, row in enumerate(grid):
        x = 0
        while x < size:
            key = row[x]
            end = x
            while end < size and row[end] == key:
                end += 1
            if palette[key][1] != "None":
                out.append(f'<rect x="{x}" y="{y}" width="{end - x}" height="1" '
                           f'fill="{palette[key][1].lower()}"/>')
            x = end
    out.append("</svg>")
    return "\n".join(out) + "\n"


def resample(grid, palette, size):
    """Each target pixel is the area-weighted mean of the source pixels it
    covers, with premultiplied alpha: exact for whole multiples of 32."""
    source = len(grid)
    pixels = [[rgba(palette, key) for key in row] for row in grid]
    scale = source / size

    def spans(i):
        start, end = i * scale, (i + 1) * scale
        j = int(start)
        while j < end and j < source:
            yield j, min(end, j + 1) - max(start, j)
            j += 1

    image = []
    for ty in range(size):
        row = []
        for tx in range(size):
            r = g = b = a = 0.0
            for sy, wy in spans(ty):
                for sx, wx in spans(tx):
                    pr, pg, pb, pa = pixels[sy][sx]
                    w = wx * wy * pa / 255.0
                    r, g, b, a = r + pr * w, g + pg * w, b + pb * w, a + w * 255.0
            area = scale * scale
            alpha = a / area
            if alpha > 0:
                cover = a / 255.0
                row.append((round(r / cover), round(g / cover), round(b / cover), round(alpha)))
            else:
                row.append((0, 0, 0, 0))
        image.append(row)
    return image


def png(image):
    """A plain 8-bit RGBA PNG, with nothing that changes from run to run."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    height, width = len(image), len(image[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in image)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "icons")
    grid, palette = load_picture()
    write(os.path.join(out, "hicolor", "scalable", "apps", APP_ID + ".svg"),
          svg(grid, palette).encode())
    for size in PNG_SIZES:
        write(os.path.join(out, "hicolor", f"{size}x{size}", "apps", APP_ID + ".png"),
              png(resample(grid, palette, size)))


if __name__ == "__main__":
    main()
