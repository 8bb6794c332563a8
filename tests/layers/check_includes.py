"""Scans every include of the layers by folder: app -> content -> game -> engine, downwards
only. The build hides the upper layers' headers from the lower targets; this scan also catches
what the include folders cannot: relative paths, the device backends and the device headers.

    python3 check_includes.py REPO_ROOT

prints one line per problem (FILE:LINE: what: the include) and exits 1 when there is any.
"""

import os
import re
import sys

LAYERS = ("engine", "game", "content", "app")
RANK = {name: i for i, name in enumerate(LAYERS)}
# Folders of the repository that no layer may include.
OUTSIDE = ("tests", "bench", "tools", "web", "scripts", "docs", "build")
# Only these folders talk to a device: they may include the backends and the device headers.
DEVICE_FOLDERS = ("engine/backend/", "app/window/", "app/web/")
DEVICE_HEADERS = ("GLES2/", "GLES3/", "GLFW/", "AL/", "EGL/", "GL/", "KHR/", "emscripten")
SOURCE_ENDINGS = (".h", ".hpp", ".inl", ".cpp", ".cc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')


def problem_of(path, quote, target):
    """What is wrong with `#include <target>` (quote: '<' or '"') in the file at `path`
    (relative to the repository, with '/'), or None."""
    layer = path.split("/", 1)[0]
    parts = target.split("/")
    first = parts[0]
    if target.startswith("/") or ".." in parts:
        return "relative path past the layer folders"
    if first in RANK and RANK[first] > RANK[layer]:
        return "upward include (%s may include only %s)" % (
            layer, ", ".join(LAYERS[:RANK[layer] + 1]))
    if first in OUTSIDE:
        return "include from outside the layers"
    device_folder = path.startswith(DEVICE_FOLDERS)
    if target.startswith("engine/backend/") and not device_folder:
        return "device backend outside engine/backend, app/window and app/web"
    if target.startswith(DEVICE_HEADERS) and not device_folder:
        return "device header outside engine/backend, app/window and app/web"
    if quote == '"' and first not in RANK:
        return "quoted include not named from a layer folder"
    return None


def scan_file(root, path):
    """The problems of one file as (line number, message, include) triples."""
    problems = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            message = problem_of(path, match.group(1), match.group(2))
            if message:
                problems.append((number, message, match.group(2)))
    return problems


def scan(root):
    """(files scanned, problems as 'FILE:LINE: message: include' lines)."""
    count = 0
    lines = []
    for layer in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                count += 1
                for number, message, target in scan_file(root, path):
                    lines.append("%s:%d: %s: %s" % (path, number, message, target))
    return count, lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: %s REPO_ROOT" % sys.argv[0])
    count, lines = scan(sys.argv[1])
    if count == 0:
        sys.exit("check_includes: no source files under %s" % ", ".join(LAYERS))
    for line in lines:
        print(line)
    print("check_includes: %d files, %d problems" % (count, len(lines)))
    sys.exit(1 if lines else 0)


if __name__ == "__main__":
    main()
