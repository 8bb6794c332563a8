"""The window app on a data folder another game holds: it says so in its window, in the game's
own font, until the player presses Escape or clicks (a script does not wait), then exits with
its status of its own, having changed nothing in the folder.

Run as  python3 data_folder_test.py GROVE GROVE_HEADLESS CONTENT_DIR
Exits 77 (skipped) when Xvfb, twm or xdotool is not installed; under CI=true that is a
failure instead."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import snapshot  # noqa: E402
from lifecycle_test import STARTED, TWMRC, log_has, start_xvfb, wait_for
from screens_test import check_not_blank, sample
from skip import cannot_run

IN_USE = "Grove Isles is already running with this data folder"
IN_USE_STATUS = 3


def find_window(env):
    found = []

    def shown():
        found[:] = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Grove Isles"],
                                  env=env, capture_output=True, text=True,
                                  timeout=20).stdout.split()
        return bool(found)

    wait_for(shown, 60, "the window")
    return found[0]


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: data_folder_test.py GROVE GROVE_HEADLESS CONTENT_DIR")
    grove, headless, content = sys.argv[1:]
    if not all(shutil.which(t) for t in ("Xvfb", "twm", "xdotool")):
        return cannot_run("Xvfb, twm and xdotool are needed")
    scratch = tempfile.mkdtemp(prefix="grove-window-folder-")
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

        data = os.path.join(scratch, "data")
        holder = subprocess.Popen([headless, "--data-dir", data, "--content", content,
                                   "--seconds", "1e6"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        procs.append(holder)
        wait_for(lambda: log_has(data, STARTED), 60, "the holding game's level")
        # Stopped, it keeps its lock and writes nothing meanwhile.
        holder.send_signal(signal.SIGSTOP)
        before = snapshot(data)

        ways = {
            "Escape": lambda w: ["xdotool", "windowfocus", "--sync", w, "key", "Escape"],
            "a click": lambda w: ["xdotool", "mousemove", "--window", w, "60", "60", "click", "1"],
        }
        for n, (way, command) in enumerate(ways.items()):
            shot = os.path.join(scratch, "in-use-%d.png" % n)
            game = subprocess.Popen([grove, "--data-dir", data, "--content-dir", content,
                                     "--screenshot", shot], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            procs.append(game)
            window = find_window(env)
            if game.poll() is not None:
                raise AssertionError("the window app did not wait for the player:\n"
                                     + game.communicate()[1])
            subprocess.run(command(window), env=env, check=True, timeout=20)
            _, stderr = game.communicate(timeout=60)
            if game.returncode != IN_USE_STATUS or IN_USE not in stderr:
                raise AssertionError("%s ended the refused window app with %d\n%s"
                                     % (way, game.returncode, stderr))
            if not os.path.exists(shot):
                raise AssertionError("no screenshot of the message was written")
            check_not_blank("the message", sample(shot)[1])
            if snapshot(data) != before:
                raise AssertionError("the refused window app changed the data folder")
            print("%s closed the message; exit %d" % (way, game.returncode))

        # A script has no player to wait for: the refusal is at once.
        script = os.path.join(scratch, "script.txt")
        with open(script, "w") as f:
            f.write("frames 5\n")
        done = subprocess.run([grove, "--data-dir", data, "--content-dir", content, "--script",
                               script], env=env, capture_output=True, text=True, timeout=60)
        if done.returncode != IN_USE_STATUS or IN_USE not in done.stderr:
            raise AssertionError("a script on the held folder ended with %d\n%s"
                                 % (done.returncode, done.stderr))
        if snapshot(data) != before:
            raise AssertionError("the refused script changed the data folder")

        holder.send_signal(signal.SIGCONT)
        holder.send_signal(signal.SIGTERM)
        holder.wait(timeout=60)
        if holder.returncode != 128 + signal.SIGTERM:
            raise AssertionError("the holding game ended with %d" % holder.returncode)
        return 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.send_signal(signal.SIGCONT)
                p.kill()
                p.wait()
        shutil.rmtree(scratch, True)


if __name__ == "__main__":
    sys.exit(main())
