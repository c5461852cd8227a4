#!/usr/bin/env python3
"""Draws the programs' Windows icon from the same picture and the same
resampling as the Linux icons (packaging/linux/make_icons.py, from
scripts/make_mainicon.py): every size Windows asks for at 100 % to 200 %
scaling, 32 bits with alpha, the 256 px image as PNG as Windows Vista and
later read it. Nothing in it changes from run to run.

Usage: packaging/windows/make_icon.py OUT.ico
"""

import importlib.util
import os
import struct
import sys

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_FROM = 256  # larger images are stored as PNG, smaller as bitmaps
HERE = os.path.dirname(os.path.abspath(__file__))


def linux_icons():
    path = os.path.join(HERE, "..", "linux", "make_icons.py")
    spec = importlib.util.spec_from_file_location("make_icons", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def bitmap(image):
    """A 32-bit DIB as an icon holds it: the header with twice the height
    (colour and mask), BGRA rows bottom first, then the 1-bit AND mask (1 =
    transparent), each mask row padded to 32 bits."""
    size = len(image)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(image) for r, g, b, a in row)
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for row in reversed(image):
        bits = 0
        for _, _, _, alpha in row:
            bits = bits << 1 | (alpha == 0)
        bits <<= stride * 8 - size
        mask += bits.to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def icon(images):
    """The icon file: its directory, one 16-byte entry per image, the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dimension = size if size < 256 else 0  # 0 stands for 256
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    drawing = linux_icons()
    grid, palette = drawing.load_picture()
    images = []
    for size in SIZES:
        image = drawing.resample(grid, palette, size)
        images.append((size, drawing.png(image) if size >= PNG_FROM else bitmap(image)))
    with open(sys.argv[1], "wb") as out:
        out.write(icon(images))


if __name__ == "__main__":
    main()
