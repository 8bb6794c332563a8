"""A short game of every strategy through grove-sim's command line, and its bad flags."""

import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SIM = None


def run(*args):
    return subprocess.run([SIM] + [str(a) for a in args], capture_output=True, text=True,
                          timeout=200)


def island1_level():
    path = os.path.join(os.path.dirname(__file__), "..", "..", "content", "tables", "Levels.json")
    with open(path, encoding="utf-8") as f:
        levels = json.load(f)
    return min(int(k) for k, v in levels.items() if v["Map_ID_open"] >= 1)


class Smoke(unittest.TestCase):
    def test_every_strategy_writes_its_rows_and_summary(self):
        folder = tempfile.mkdtemp(prefix="grove-sim-")
        self.addCleanup(shutil.rmtree, folder, True)
        rows, summary = os.path.join(folder, "rows.csv"), os.path.join(folder, "summary.json")
        done = run("--strategy", "all", "--hours", "0.25", "--csv", rows, "--summary", summary)
        self.assertEqual(done.returncode, 0, done.stderr)
        # No terminal here, so no progress bar.
        self.assertEqual(done.stderr, "")
        names = ["cheapest-first", "best-payback", "active-tapper", "ad-watcher", "overnight"]
        for name in names:
            # The move under way at the end is finished first.
            self.assertRegex(done.stdout, name + r": 0:15:0\d of play")

        with open(rows, encoding="utf-8") as f:
            table = list(csv.DictReader(f))
        for name in names:
            mine = [r for r in table if r["strategy"] == name]
            # Minutes 0 to 15.
            self.assertEqual([int(r["minute"]) for r in mine], list(range(16)), name)
            last = mine[-1]
            self.assertGreater(int(last["plants"]), 2, name)
            self.assertGreaterEqual(int(last["islands"]), 2, name)
            # Past the level that opens island 1 (the tables decide which).
            self.assertGreater(int(last["level"]), island1_level(), name)
        taps = {r["strategy"]: int(r["taps"]) for r in table if r["minute"] == "15"}
        ads = {r["strategy"]: int(r["ads"]) for r in table if r["minute"] == "15"}
        self.assertGreater(taps["active-tapper"], taps["best-payback"] + 50)
        self.assertGreater(ads["ad-watcher"], 5)
        self.assertEqual(ads["best-payback"], 0)

        with open(summary, encoding="utf-8") as f:
            data = json.load(f)
        self.assertEqual(list(data["strategies"]), names)
        for name, s in data["strategies"].items():
            for key in ("islands", "levels", "longest_wait", "money_peak",
                        "game_seconds_per_wall_second"):
                self.assertIn(key, s, name)
            self.assertEqual(s["islands"][0], 0.0)
            self.assertEqual(s["levels"][0], 0.0)
            self.assertEqual(s["levels"], sorted(s["levels"]))
            self.assertEqual(s["error_lines"], 0, name)

    def test_the_overnight_player_sleeps_and_collects_the_welcome_back_money(self):
        folder = tempfile.mkdtemp(prefix="grove-sim-")
        self.addCleanup(shutil.rmtree, folder, True)
        summary = os.path.join(folder, "summary.json")
        # Two nights in 15 minutes of play: after minute 6 and minute 12.
        done = run("--strategy", "overnight", "--hours", "0.25", "--day-hours", "0.1",
                   "--summary", summary)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("away 16:00:00, welcome-back money", done.stdout)
        with open(summary, encoding="utf-8") as f:
            night = json.load(f)["strategies"]["overnight"]
        self.assertEqual(night["away_seconds"], 2 * 8 * 3600)
        self.assertGreater(night["away_earned"], 0)
        # Nights take no game time: the run still ends after 15 minutes of play.
        self.assertLess(night["game_seconds"], 0.26 * 3600)
        self.assertEqual(night["error_lines"], 0)

    def test_without_output_files_only_the_summary_is_printed(self):
        done = run("--strategy", "cheapest-first", "--hours", "0.05")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        self.assertIn("cheapest-first: 0:03:", done.stdout)
        self.assertIn("money peak:", done.stdout)

    def test_bad_flags_are_refused_with_status_2(self):
        folder = tempfile.mkdtemp(prefix="grove-sim-")
        self.addCleanup(shutil.rmtree, folder, True)
        cases = [
            (["--strategy", "lazy"], "unknown strategy 'lazy'"),
            (["--hours", "0"], "--hours"),
            (["--hours", "abc"], "--hours"),
            (["--hours", "1e9"], "--hours"),
            (["--seed", "-1"], "--seed"),
            (["--ad-fill", "1.5"], "--ad-fill"),
            (["--day-hours", "0"], "--day-hours"),
            (["--csv"], "--csv needs a value"),
            (["--frobnicate"], "unknown option --frobnicate"),
            (["--csv", os.path.join(folder, "missing", "rows.csv")], "cannot write"),
            (["--summary", os.path.join(folder, "missing", "s.json")], "cannot write"),
        ]
        for args, message in cases:
            done = run(*args)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(message, done.stderr, args)
            self.assertEqual(done.stdout, "", args)

    def test_a_content_folder_without_the_game_fails_with_a_reason(self):
        folder = tempfile.mkdtemp(prefix="grove-sim-")
        self.addCleanup(shutil.rmtree, folder, True)
        done = run("--strategy", "best-payback", "--hours", "0.01", "--content", folder)
        self.assertEqual(done.returncode, 1)
        self.assertIn("grove-sim: best-payback: the game did not start", done.stderr)

    def test_help_exits_zero(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("usage: grove-sim", done.stderr)


if __name__ == "__main__":
    SIM = sys.argv.pop(1)
    unittest.main()
