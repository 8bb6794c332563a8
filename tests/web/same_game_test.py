"""The same game on every platform: grove-headless built for the browser's toolchain (under
node, on the real folders) and the native one play the same scripts and seeds, and write the
same dump, save and analytics, byte for byte.

usage: same_game_test.py NATIVE_HEADLESS NODE_HEADLESS CONTENT_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import harness  # noqa: E402
import tutorial_test  # noqa: E402  (the tutorial's script, shared)

NATIVE = NODE = CONTENT = None
COMPARED = ["dump.json", "game-save.json", "analytics.jsonl"]


class SameGame(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="grove-same-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def run_both(self, name, *args):
        outputs = {}
        for label, game in (("native", NATIVE), ("node", NODE)):
            data = os.path.join(self.scratch, name, label)
            os.makedirs(data)
            dump = os.path.join(data, "dump.json")
            argv = [game, "--data-dir", data, "--content", CONTENT, "--dump", dump] + list(args)
            done = subprocess.run(argv, capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, "%s: %s" % (label, done.stderr))
            outputs[label] = data
        for file in COMPARED:
            with open(os.path.join(outputs["native"], file), "rb") as f:
                native = f.read()
            with open(os.path.join(outputs["node"], file), "rb") as f:
                node = f.read()
            self.assertTrue(native, file + " is empty")
            self.assertEqual(native, node, "%s differs between native and node" % file)

    def test_the_whole_tutorial(self):
        script = os.path.join(self.scratch, "tutorial.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(tutorial_test.first_part() + tutorial_test.battle_part()) + "\n")
        self.run_both("tutorial", "--script", script, "--seed", "5")

    def test_ten_idle_minutes(self):
        self.run_both("idle", "--seconds", "600", "--seed", "9")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    NATIVE, NODE, CONTENT = (os.path.abspath(a) for a in sys.argv[1:4])
    harness.CONTENT = CONTENT  # the tutorial's script reads the plant table through it
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)
