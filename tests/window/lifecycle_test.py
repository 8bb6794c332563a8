"""The window app's life cycle under Xvfb with a small window manager and real X requests:
minimising the window saves the game at once (a phone may end a paused app without notice),
and SIGTERM quits through the quit save.

Run as  python3 lifecycle_test.py GROVE CONTENT_DIR
Exits 77 (skipped) when Xvfb, twm or xdotool is not installed; under CI=true that is a
failure instead."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from skip import cannot_run

STARTED = "ADS: initialised interstitial"  # the game level's first frame has run
# twm places windows itself and needs only the core X fonts.
TWMRC = """RandomPlacement
UsePPosition "on"
NoTitle
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
"""


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def log_has(data, text):
    path = os.path.join(data, "log.txt")
    if not os.path.exists(path):
        return False
    with open(path, encoding="utf-8", errors="replace") as f:
        return text in f.read()


def start_xvfb():
    """An Xvfb on a display number it picks itself (no race with other tests); returns the
    process and the display name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:
        while not number.endswith(b"\n"):
            chunk = f.read(1)
            if not chunk:
                raise AssertionError("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: lifecycle_test.py GROVE CONTENT_DIR")
    grove, content = sys.argv[1:]
    if not all(shutil.which(t) for t in ("Xvfb", "twm", "xdotool")):
        return cannot_run("Xvfb, twm and xdotool are needed")
    scratch = tempfile.mkdtemp(prefix="grove-lifecycle-")
    procs = []
    try:
        xvfb, display = start_xvfb()
        procs.append(xvfb)
        env = dict(os.environ, DISPLAY=display)
        rc = os.path.join(scratch, "twmrc")
        with open(rc, "w") as f:
            f.write(TWMRC)
        procs.append(subprocess.Popen(["twm", "-f", rc], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
        time.sleep(0.5)

        data = os.path.join(scratch, "data")
        os.makedirs(data)
        game = subprocess.Popen([grove, "--data-dir", data, "--content-dir", content], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        procs.append(game)
        wait_for(lambda: log_has(data, STARTED), 120, "the game level")
        save = os.path.join(data, "game-save.json")
        # Well before the first 3-s save of the timer.
        if os.path.exists(save):
            raise AssertionError("the save was written before the window was minimised")
        window = subprocess.run(["xdotool", "search", "--name", "Grove Isles"], env=env,
                                capture_output=True, text=True, timeout=20).stdout.split()
        if not window:
            raise AssertionError("the game window was not found")
        subprocess.run(["xdotool", "windowminimize", "--sync", window[0]], env=env, check=True,
                       timeout=20)
        wait_for(lambda: log_has(data, "Game saved as the app pauses"), 20, "the pause save")
        if not os.path.exists(save):
            raise AssertionError("minimising did not write the save")
        wait_for(lambda: log_has(data, "ADS: app paused"), 20, "the ad network's pause")

        subprocess.run(["xdotool", "windowmap", "--sync", window[0]], env=env, timeout=20)
        wait_for(lambda: log_has(data, "ADS: app resumed"), 20, "the resume")
        game.send_signal(signal.SIGTERM)
        _, stderr = game.communicate(timeout=60)
        if game.returncode != 128 + signal.SIGTERM:
            raise AssertionError("SIGTERM ended the window app with %d\n%s"
                                 % (game.returncode, stderr))
        if "Game saved as the app quits" not in stderr:
            raise AssertionError("SIGTERM did not save:\n" + stderr)
        print("minimise saved, SIGTERM quit through the save")
        return 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(scratch, True)


if __name__ == "__main__":
    sys.exit(main())
