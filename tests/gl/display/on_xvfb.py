"""Runs a test program that needs a display on an Xvfb of its own, so the GL tests run the same
on a developer's desktop and on a CI machine with no display. Exits 77 (skipped) when Xvfb is not
installed; under CI=true that is a failure."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "window"))
from lifecycle_test import start_xvfb  # noqa: E402
from skip import cannot_run  # noqa: E402
import shutil  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: on_xvfb.py PROGRAM [ARGS...]")
    if not shutil.which("Xvfb"):
        return cannot_run("Xvfb is needed")
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
