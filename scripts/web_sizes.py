#!/usr/bin/env python3
"""Prints what a first visit of the browser build downloads: raw and gzip -9 sizes."""
import gzip
import os
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "build/web"
total_raw = total_gz = 0
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        continue
    with open(path, "rb") as f:
        data = f.read()
    gz = len(gzip.compress(data, compresslevel=9, mtime=0))
    total_raw += len(data)
    total_gz += gz
    print(f"web: {name:<14} {len(data) / 1e6:7.3f} MB  gzip -9 {gz / 1e6:7.3f} MB")
print(f"web: {'total':<14} {total_raw / 1e6:7.3f} MB  gzip -9 {total_gz / 1e6:7.3f} MB")
