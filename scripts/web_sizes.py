#!/usr/bin/env python3
"""Prints what a first visit of the browser build downloads, file by file: raw, gzip -9 and
brotli (quality 11) sizes, and the totals beside the goal of 1 MB gzip -9."""
import gzip
import os
import sys

try:
    import brotli
except ImportError:
    brotli = None  # Debian's python3-brotli; the bootstrap's --web installs it

GOAL = 1_000_000

folder = sys.argv[1] if len(sys.argv) > 1 else "build/web"
total = [0, 0, 0]
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        continue
    with open(path, "rb") as f:
        data = f.read()
    sizes = [len(data), len(gzip.compress(data, compresslevel=9, mtime=0)),
             len(brotli.compress(data, quality=11)) if brotli else 0]
    total = [t + s for t, s in zip(total, sizes)]
    br = f"  brotli {sizes[2] / 1e6:6.3f} MB" if brotli else ""
    print(f"web: {name:<22} {sizes[0] / 1e6:6.3f} MB  gzip -9 {sizes[1] / 1e6:6.3f} MB{br}")
br = f"  brotli {total[2] / 1e6:6.3f} MB" if brotli else "  (no brotli module)"
verdict = "within" if total[1] <= GOAL else "OVER"
print(f"web: {'total':<22} {total[0] / 1e6:6.3f} MB  gzip -9 {total[1] / 1e6:6.3f} MB{br}"
      f"  ({verdict} the goal of {GOAL / 1e6:.1f} MB gzip -9)")
