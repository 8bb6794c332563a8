#!/usr/bin/env python3
"""Writes the browser build's service worker: web/sw.js with this build's files and a cache
name from a hash of their contents, so that any change makes a new cache.

usage: web_offline.py SW_TEMPLATE BUILD_DIR
"""
import hashlib
import json
import os
import sys

SKIPPED = {"sw.js"}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    template, folder = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, n)) and n not in SKIPPED
                   and not n.endswith(".tmp"))
    if "index.html" not in names:
        sys.exit(f"web_offline: {folder}/index.html is missing")
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(folder, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    build = digest.hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    files = ["./"] + names  # the page itself is also asked for as the folder
    text = text.replace("@BUILD@", build).replace("@FILES@", json.dumps(files))
    out = os.path.join(folder, "sw.js")
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    print(f"web: offline cache grove-isles-{build}, {len(files)} files")


if __name__ == "__main__":
    main()
