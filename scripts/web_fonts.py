#!/usr/bin/env python3
"""Cuts the interface fonts down to the glyphs the game can draw, for the browser build's
download: every code point the renderer bakes (engine/backend/gl/GlFont.cpp: Latin-1, dashes,
quotes, the euro sign, arrows, symbols) and every one the game's texts hold (string escapes
and characters in content/ and game/, the tables' strings). Outlines and metrics stay as they
are, so every text draws as in the native build; hinting and layout tables, which the
renderer does not read, go.

usage: web_fonts.py SOURCE_DIR OUT_DIR FONT...
Needs fontTools (Debian's python3-fonttools).
"""
import os
import re
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("web_fonts: fontTools is missing (run `bash scripts/bootstrap.sh --web`)")


def baked(source):
    """The code points GlFont bakes, read from its kRanges and kSymbols."""
    path = os.path.join(source, "engine", "backend", "gl", "GlFont.cpp")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    ranges = re.search(r"kRanges\[\]\s*=\s*\{(.*?)\};", text, re.S)
    symbols = re.search(r"kSymbols\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not ranges or not symbols:
        sys.exit(f"web_fonts: no kRanges or kSymbols in {path}")
    points = set()
    for first, count in re.findall(r"\{\s*(0x[0-9A-Fa-f]+|\d+)\s*,\s*(\d+)\s*\}", ranges.group(1)):
        start = int(first, 0)
        points.update(range(start, start + int(count)))
    points.update(int(s, 0) for s in re.findall(r"0x[0-9A-Fa-f]+|\d+", symbols.group(1)))
    if len(points) < 224:
        sys.exit(f"web_fonts: only {len(points)} code points read from {path}")
    return points


def in_texts(source):
    """Code points of the game's own texts beyond ASCII."""
    points = set()
    escape = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")
    for folder in ("content", "game"):
        for top, _, files in os.walk(os.path.join(source, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h", ".json")):
                    continue
                with open(os.path.join(top, name), encoding="utf-8") as f:
                    text = f.read()
                for short, long in escape.findall(text):
                    points.add(int(short or long, 16))
                # Literal characters inside string literals (comments may hold anything).
                for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', text):
                    points.update(ord(c) for c in literal if ord(c) > 126)
    return points


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source, out = sys.argv[1], sys.argv[2]
    wanted = baked(source) | in_texts(source)
    os.makedirs(out, exist_ok=True)
    for font in sys.argv[3:]:
        full = TTFont(font)
        has = set(full.getBestCmap())
        options = subset.Options()
        options.hinting = False
        options.layout_features = []
        options.drop_tables += ["FFTM", "GDEF", "GPOS", "GSUB", "MATH", "kern"]
        options.notdef_outline = True
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=sorted(wanted))
        cutter.subset(full)
        kept = set(full.getBestCmap())
        lost = sorted(p for p in wanted & has if p not in kept)
        if lost:
            sys.exit(f"web_fonts: {font} lost {', '.join(f'U+{p:04X}' for p in lost)}")
        target = os.path.join(out, os.path.basename(font))
        full.save(target + ".tmp")
        os.replace(target + ".tmp", target)
        print(f"web: {os.path.basename(font)} {len(kept)} glyphs, "
              f"{os.path.getsize(font) // 1024} KB -> {os.path.getsize(target) // 1024} KB")


if __name__ == "__main__":
    main()
