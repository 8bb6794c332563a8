"""The simulator's jumps keep the rules: one strategy plays a game hour at 60 frames a second
and again with the jumps, and both runs make the same purchases, upgrades, sales and battles in
the same order, reaching every player level and island within a second of each other."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SIM = None
HOURS = 1.0
# Moves this close to the end may fall on either side of it.
END_MARGIN = 10.0
TOLERANCE = 1.0


def read_actions(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            time, *what = line.rstrip("\n").split("\t")
            rows.append((float(time), tuple(what)))
    return rows


class Equivalence(unittest.TestCase):
    def test_jumps_play_the_same_game_as_sixty_frames_a_second(self):
        folder = tempfile.mkdtemp(prefix="grove-sim-")
        self.addCleanup(shutil.rmtree, folder, True)
        runs = {}
        procs = []
        for mode in ("exact", "fast"):
            actions = os.path.join(folder, mode + ".tsv")
            summary = os.path.join(folder, mode + ".json")
            args = [SIM, "--strategy", "best-payback", "--hours", str(HOURS), "--seed", "3",
                    "--quiet", "--actions", actions, "--summary", summary]
            if mode == "exact":
                args.append("--exact")
            runs[mode] = (actions, summary)
            procs.append((mode, subprocess.Popen(args, stderr=subprocess.PIPE, text=True)))
        for mode, proc in procs:
            _, err = proc.communicate(timeout=200)
            self.assertEqual(proc.returncode, 0, mode + ": " + err)

        end = HOURS * 3600 - END_MARGIN
        exact = read_actions(runs["exact"][0])
        fast = read_actions(runs["fast"][0])
        exact_moves = [what for t, what in exact if t < end]
        fast_moves = [what for t, what in fast if t < end]
        self.assertGreater(len(exact_moves), 1000)
        self.assertEqual(exact_moves, fast_moves)
        for (te, what), (tf, _) in zip(exact, fast):
            if te < end:
                self.assertLess(abs(te - tf), TOLERANCE, what)

        exact_sum = json.load(open(runs["exact"][1]))["strategies"]["best-payback"]
        fast_sum = json.load(open(runs["fast"][1]))["strategies"]["best-payback"]
        for key in ("levels", "islands"):
            self.assertEqual(len(exact_sum[key]), len(fast_sum[key]), key)
            for i, (a, b) in enumerate(zip(exact_sum[key], fast_sum[key])):
                self.assertLess(abs(a - b), TOLERANCE, "%s %d: %s vs %s" % (key, i, a, b))
        self.assertGreaterEqual(len(exact_sum["islands"]), 3)
        # The point of the jumps: far fewer frames for the same hour.
        self.assertLess(fast_sum["frames"] * 5, exact_sum["frames"])
        self.assertEqual(exact_sum["error_lines"], 0)
        self.assertEqual(fast_sum["error_lines"], 0)


if __name__ == "__main__":
    SIM = sys.argv.pop(1)
    unittest.main()
