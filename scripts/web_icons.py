#!/usr/bin/env python3
"""Draws the browser build's home-screen icons in the game's own colours: an island in the
sea with a tree and a coin, as PNG files (no outside pictures, no libraries).

usage: web_icons.py LAYOUT_KIT_H OUT_DIR
Writes icon-192.png, icon-512.png and icon-maskable-512.png (the drawing inside the centre
80 %, so a launcher's mask never cuts it).
"""
import math
import os
import re
import struct
import sys
import zlib


def palette(header):
    """The interface palette (content/ui/LayoutKit.h) as 0-255 RGB tuples by name."""
    colours = {}
    pattern = re.compile(r"k(\w+)\{([\d.]+)f, ([\d.]+)f, ([\d.]+)f, ([\d.]+)f\}")
    with open(header, encoding="utf-8") as f:
        for m in pattern.finditer(f.read()):
            colours[m.group(1)] = tuple(round(float(v) * 255) for v in m.group(2, 3, 4))
    for needed in ("Green", "GreenDark", "Gold", "GoldDark", "Card", "CardInset", "Sky"):
        if needed not in colours:
            sys.exit(f"web_icons: {header} has no palette colour k{needed}")
    return colours


SEA = (42, 111, 151)  # the page's own background and theme colour
TRUNK = (130, 88, 52)


def ellipse(cx, cy, rx, ry):
    """Signed distance (in pixels, about) to an ellipse's edge: negative inside."""
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        return (math.sqrt(nx * nx + ny * ny) - 1.0) * min(rx, ry)
    return d


def box(x0, y0, x1, y1):
    def d(x, y):
        return max(x0 - x, x - x1, y0 - y, y - y1)
    return d


def draw(size, inset):
    """RGB rows of the icon; `inset` is the share of the side left as sea around the drawing."""
    scale = size * (1.0 - 2.0 * inset)
    off = size * inset

    def at(fx, fy):
        return off + fx * scale, off + fy * scale

    def shape(kind, *a):
        if kind == "ellipse":
            cx, cy = at(a[0], a[1])
            return ellipse(cx, cy, a[2] * scale, a[3] * scale)
        x0, y0 = at(a[0], a[1])
        x1, y1 = at(a[2], a[3])
        return box(x0, y0, x1, y1)

    c = COLOURS
    # Back to front: the sand rim, the grass, the trunk, the crown, its light side, the coin.
    layers = [
        (shape("ellipse", 0.5, 0.74, 0.46, 0.17), c["CardInset"]),
        (shape("ellipse", 0.5, 0.70, 0.40, 0.13), c["Green"]),
        (shape("box", 0.45, 0.40, 0.55, 0.72), TRUNK),
        (shape("ellipse", 0.5, 0.36, 0.27, 0.25), c["GreenDark"]),
        (shape("ellipse", 0.44, 0.30, 0.15, 0.13), c["Green"]),
        (shape("ellipse", 0.78, 0.20, 0.12, 0.12), c["GoldDark"]),
        (shape("ellipse", 0.78, 0.20, 0.085, 0.085), c["Gold"]),
    ]
    rows = []
    for py in range(size):
        row = bytearray()
        y = py + 0.5
        for px in range(size):
            x = px + 0.5
            # The sea darkens towards the bottom.
            t = py / size
            col = [SEA[i] * (1.0 - 0.35 * t) + c["Sky"][i] * 0.25 * (1.0 - t) for i in range(3)]
            for dist, colour in layers:
                cover = min(1.0, max(0.0, 0.5 - dist(x, y)))
                if cover > 0.0:
                    col = [col[i] + (colour[i] - col[i]) * cover for i in range(3)]
            row += bytes(min(255, max(0, round(v))) for v in col)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    COLOURS = palette(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    for name, size, inset in (("icon-192.png", 192, 0.04), ("icon-512.png", 512, 0.04),
                              ("icon-maskable-512.png", 512, 0.14)):
        write_png(os.path.join(sys.argv[2], name), size, draw(size, inset))
