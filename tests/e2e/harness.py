"""Shared helpers for the end-to-end checks: each one drives the real grove-headless binary.

Every script is run as  python3 <script>.py GROVE_HEADLESS CONTENT_DIR [unittest args]
and exits 0 when every check passed, 77 when all that ran passed but some were skipped,
and 1 on any failure.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GAME = None  # path of grove-headless
CONTENT = None  # the game's content folder
SKIPPED_EXIT = 77

SAVE_NAME = "game-save.json"
LOG_NAME = "log.txt"
ANALYTICS_NAME = "analytics.jsonl"


def read_table(name):
    """A shipped content table as read from its file."""
    with open(os.path.join(CONTENT, "tables", name + ".json"), encoding="utf-8") as f:
        return json.load(f)

class Run:
    """One finished run of the game."""

    def __init__(self, args, completed):
        self.args = args
        self.returncode = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr

    def error_lines(self):
        return [line for line in self.stderr.splitlines() if line.startswith("ERROR: ")]

    def describe(self):
        return "grove-headless %s -> exit %d\nstderr:\n%s" % (
            " ".join(self.args), self.returncode, self.stderr)


class GameCase(unittest.TestCase):
    """A test case with its own fresh data folder (self.data), removed afterwards."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="grove-e2e-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.data = self.folder("data")

    def folder(self, name):
        """A path inside this test's scratch folder (not created)."""
        return os.path.join(self.scratch, name)

    def run_game(self, *args, data=None, expect_exit=0):
        """Runs the game on `data` (default: self.data); checks the exit status."""
        argv = ["--data-dir", data or self.data] + [str(a) for a in args]
        completed = subprocess.run([GAME] + argv, capture_output=True, text=True, timeout=300)
        run = Run(argv, completed)
        if expect_exit is not None:
            self.assertEqual(run.returncode, expect_exit, run.describe())
        return run

    def content_with(self, name="content", **tables):
        """A copy of the shipped content in the scratch folder, with each table given as
        name=object written over the shipped one; returns its path (for --content)."""
        content = self.folder(name)
        shutil.copytree(CONTENT, content)
        for table, value in tables.items():
            with open(os.path.join(content, "tables", table + ".json"), "w",
                      encoding="utf-8") as f:
                json.dump(value, f)
        return content

    def shipped_table(self, name):
        """A shipped content table as read from its file."""
        return read_table(name)

    # Files of a data folder.

    def path(self, name, data=None):
        return os.path.join(data or self.data, name)

    def read_bytes(self, name, data=None):
        with open(self.path(name, data), "rb") as f:
            return f.read()

    def write_bytes(self, name, content, data=None):
        os.makedirs(data or self.data, exist_ok=True)
        with open(self.path(name, data), "wb") as f:
            f.write(content)

    def save_pairs(self, data=None):
        """The save file's members as (name, value) pairs in file order (nested objects too),
        so that order and repeated names show."""
        with open(self.path(SAVE_NAME, data), encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=list)

    def save(self, data=None):
        with open(self.path(SAVE_NAME, data), encoding="utf-8") as f:
            return json.load(f)

    def events(self, data=None):
        """The analytics events, one dict per line, in file order."""
        with open(self.path(ANALYTICS_NAME, data), encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


# Ads that fill half of the loads: each load draws from the seeded random source, so the seed
# shows in the ad events.
PARTIAL_FILL = ("--ads", "fill=0.5,video=2")


def ad_fills(events):
    """The outcomes of the ad loads, in order: the part of the analytics the seed drives."""
    return [e["name"] for e in events
            if e["name"].endswith(("_request_success", "_request_failed"))]


def snapshot(folder):
    """Every entry of the folder with its bytes and times: what "changed nothing" compares."""
    found = {}
    for top, dirs, names in os.walk(folder):
        for name in dirs + names:
            path = os.path.join(top, name)
            st = os.lstat(path)
            content = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns,
                                                    content)
    return found


def same_json(a, b):
    """Equal as JSON text: keeps order and tells true from 1."""
    return json.dumps(a) == json.dumps(b)


NEW_GAME = [
    ("Money", 1000), ("Level", 1), ("Exp", 0), ("UnlockMap", 0), ("UnlockTheme", 0),
    ("TutorialViewed", False), ("BattleTutorialViewed", False),
    ("BattleTutorialInterstitialSkiped", False),
    ("_musicSetting", True), ("_soundSetting", True), ("_vibrationSetting", True),
    ("plantsPosition", []), ("plantsRotation", []), ("plantsMap", []), ("plantsID", []),
    ("plantsInstanceID", []), ("plantsLevel", []), ("plantsLevelRange", []),
]


def main():
    global GAME, CONTENT
    if len(sys.argv) < 3:
        sys.exit("usage: %s GROVE_HEADLESS CONTENT_DIR [unittest args]" % sys.argv[0])
    GAME = os.path.abspath(sys.argv[1])
    CONTENT = os.path.abspath(sys.argv[2])
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun == 0:
        sys.exit("no checks ran")
    sys.exit(SKIPPED_EXIT if result.skipped else 0)
