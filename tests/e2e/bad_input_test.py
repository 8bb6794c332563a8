"""Bad input of every kind the game meets (scripts, flags, save files, environment) ends with a
clear line and the right exit status, never a crash, a hang or lost data."""

import json
import os
import subprocess

import harness
from core_loop_test import prepared_save

LOAD_FAILED = "ERROR: Faled to load saved game due to: "
RESTORED = "Restored the game from the backup"


class Scripts(harness.GameCase):
    # (script text, exit status, a line of stderr, or None for none)
    CASES = [
        ("wait 0.1\n\f\n\v\n \f\t\v \nquit\n", 0, None),  # every blank is a blank
        ("wait 1e300\n", 2, "script:1: wait: '1e300' is longer than ten years"),
        ("frames 2\nhold btnUpgrade 1e17\n", 2, "script:2: hold: '1e17' is longer than ten years"),
        ("drag 0 0 1 1 4e8\n", 2, "script:1: drag: '4e8' is longer than ten years"),
        ("wait nan\n", 2, "script:1: wait: 'nan' is not a number"),
        ("wait inf\n", 2, "script:1: wait: 'inf' is not a number"),
        ("frames 1e10\n", 2, "script:1: frames: '1e10' must be a whole number"),
        ("wait -1\n", 2, "script:1: wait: '-1' must not be negative"),
        # Every number in the range its command uses it in: a coordinate is a float.
        ("tap_ground 0 1e39 0\n", 2, "script:1: tap_ground: '1e39' is out of range"),
        ("frames 2\nmove_plant 0 0 -1e39 0\n", 2,
         "script:2: move_plant: '-1e39' is out of range (a coordinate is -3.4e38 to 3.4e38)"),
        ("move_plant 0 0 0 1e999\n", 2, "script:1: move_plant: '1e999' is out of range"),
        ("tap_ground 0 0 nan\n", 2, "script:1: tap_ground: 'nan' is not a number"),
        ("wait 1e999\n", 2, "script:1: wait: '1e999' is longer than ten years"),
        ("away -1e999\n", 2, "script:1: away: '-1e999' is more than ten years"),
        ("tap_at 0.5 1e999\n", 2, "script:1: tap_at: point off screen: '1e999'"),
        ("tap_plant 2147483648\n", 2,
         "script:1: tap_plant: '2147483648' must be a whole number from 0 to 1000000000"),
        ("move_plant 0 -1 0 0\n", 2, "script:1: move_plant: '-1' must be a whole number"),
        ("drag 0 0 1 1 -inf\n", 2, "script:1: drag: '-inf' is not a number"),
    ]

    def test_bad_lines_are_script_errors(self):
        for n, (text, status, line) in enumerate(self.CASES):
            with self.subTest(script=text):
                path = self.folder("script-%d.txt" % n)
                with open(path, "w") as f:
                    f.write(text)
                run = self.run_game("--script", path, data=self.folder("d%d" % n),
                                    expect_exit=status)
                if line:
                    self.assertIn(line, run.stderr)
                self.assertNotIn("Exception", run.stderr)


class Flags(harness.GameCase):
    def test_run_lengths_out_of_range_are_refused(self):
        for value in ["1e300", "1e17", "inf", "nan", "-1", "3x"]:
            with self.subTest(seconds=value):
                run = self.run_game("--seconds", value, expect_exit=2)
                self.assertIn("--seconds: expected 0 to 315360000 seconds", run.stderr)
                self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME)))


class Saves(harness.GameCase):
    def prepare(self, make):
        os.makedirs(self.data, exist_ok=True)
        make(self.path(harness.SAVE_NAME))

    def test_unreadable_saves_are_kept_aside_and_a_new_game_starts(self):
        def text(content):
            def write(path):
                with open(path, "wb") as f:
                    f.write(content)
            return write

        def symlink(target):
            return lambda p: os.symlink(target, p)

        # (name, how the save path is made, a line of the load failure, or None for none)
        cases = [
            ("truncated", text(prepared_save(money=5)[:40]), "[json.exception"),
            ("mistyped", text(b'{"Money": "a lot"}'), 'member "Money"'),
            ("empty", text(b""), None),
            ("directory", os.mkdir, "is a directory"),
            ("fifo", os.mkfifo, "is a FIFO"),
            ("endless device", symlink("/dev/zero"), "is a device"),
            ("dangling link", symlink("/nonexistent/save"), "cannot open"),
        ]
        for name, make, why in cases:
            with self.subTest(name):
                self.data = self.folder("data-" + name.replace(" ", "-"))
                self.prepare(make)
                run = self.run_game("--seconds", 4)
                failures = [l for l in run.stderr.splitlines() if l.startswith(LOAD_FAILED)]
                self.assertEqual(len(failures), 1 if why else 0, run.describe())
                if why:
                    self.assertIn(why, failures[0])
                    self.assertTrue(os.path.lexists(self.path(harness.SAVE_NAME + ".bad-1")))
                self.assertTrue(harness.same_json(self.save_pairs(), harness.NEW_GAME))

    def test_a_broken_save_is_restored_from_its_backup(self):
        self.write_bytes(harness.SAVE_NAME, prepared_save(money=777))
        self.run_game("--seconds", 4)  # the first saves: the loaded file becomes the backup
        self.assertEqual(self.save()["Money"], 777)
        with open(self.path(harness.SAVE_NAME), "r+b") as f:
            f.truncate(30)
        run = self.run_game("--seconds", 1)
        self.assertEqual(len([l for l in run.stderr.splitlines() if RESTORED in l]), 1,
                         run.describe())
        self.assertEqual(self.save()["Money"], 777)
        self.assertEqual(len(self.read_bytes(harness.SAVE_NAME + ".bad-1")), 30)

    def test_a_zero_length_save_after_a_crash_does_not_cost_the_game(self):
        self.write_bytes(harness.SAVE_NAME, prepared_save(money=4242))
        self.run_game("--seconds", 4)
        self.write_bytes(harness.SAVE_NAME, b"")
        run = self.run_game("--seconds", 1)
        self.assertIn(RESTORED, run.stderr)
        self.assertEqual(self.save()["Money"], 4242)

    def test_lists_of_unequal_length_never_make_the_save_grow(self):
        save = json.loads(prepared_save(plants=[(1, 0, 0, 0, 0), (1, 0, 3, 0, 0)]))
        save["plantsID"] = [1] * 1000000
        self.write_bytes(harness.SAVE_NAME, json.dumps(save).encode())
        size = os.path.getsize(self.path(harness.SAVE_NAME))
        dropped = []
        for _ in range(2):
            run = self.run_game("--seconds", 4)
            dropped.append([l for l in run.stderr.splitlines() if "incomplete record" in l])
        # One line at the first launch; the next save held equal lists.
        self.assertEqual(len(dropped[0]), 1, dropped)
        self.assertIn("999998 incomplete record(s) dropped, plantsPosition holds only 2",
                      dropped[0][0])
        self.assertEqual(dropped[1], [])
        saved = self.save()
        self.assertEqual(saved["plantsID"], [1, 1])
        self.assertLess(os.path.getsize(self.path(harness.SAVE_NAME)), size)
        self.assertLess(os.path.getsize(self.path(harness.LOG_NAME)), 20000)

    def test_records_the_content_cannot_build_are_kept_with_one_line(self):
        plants = [(99, 0, 0, 0, 0)] * 5 + [(1, 0, 3, 0, 0)]
        self.write_bytes(harness.SAVE_NAME, prepared_save(plants=plants))
        for _ in range(2):
            run = self.run_game("--seconds", 4)
            lines = [l for l in run.stderr.splitlines() if "Saved plants skipped" in l]
            self.assertEqual(len(lines), 1, run.describe())
            self.assertIn("5 of 6 records the content cannot build", lines[0])
        self.assertEqual(self.save()["plantsID"], [99] * 5 + [1])

    def test_values_out_of_range_are_clamped_with_a_line(self):
        save = json.loads(prepared_save())
        save.update(UnlockMap=2147483647, Level=-5, Exp=-1)
        self.write_bytes(harness.SAVE_NAME, json.dumps(save).encode())
        run = self.run_game("--seconds", 4)
        for member, value in (("UnlockMap", 2147483647), ("Level", -5), ("Exp", -1)):
            self.assertIn("Saved %s %d is out of range" % (member, value), run.stderr)
        saved = self.save()
        self.assertEqual((saved["Level"], saved["Exp"]), (1, 0))
        self.assertGreaterEqual(saved["UnlockMap"], 1)
        self.assertLess(saved["UnlockMap"], 100)


class DataFolder(harness.GameCase):
    def run_in(self, env, cwd):
        completed = subprocess.run([harness.GAME, "--seconds", "3.1"], capture_output=True,
                                   text=True, timeout=120, env=env, cwd=cwd)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        return completed

    def test_follows_the_xdg_rules(self):
        home = self.folder("home")
        cwd = self.folder("cwd")
        os.makedirs(home)
        os.makedirs(cwd)
        base = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
        cases = [
            # (environment, where the save must go, a line about it)
            (dict(base, HOME=home, XDG_DATA_HOME="relative/data"),
             os.path.join(home, ".local/share/grove-isles"), None),
            (dict(base, HOME=home, XDG_DATA_HOME=self.folder("xdg")),
             os.path.join(self.folder("xdg"), "grove-isles"), None),
            (dict(base), os.path.join(cwd, "grove-isles-data"),
             "Neither HOME nor an absolute XDG_DATA_HOME is set: the game is kept in "
             + os.path.join(cwd, "grove-isles-data")),
        ]
        for env, folder, line in cases:
            with self.subTest(folder=folder):
                run = self.run_in(env, cwd)
                self.assertTrue(os.path.exists(os.path.join(folder, harness.SAVE_NAME)),
                                run.stderr)
                if line:
                    self.assertIn(line, run.stderr)
        self.assertFalse(os.path.exists(os.path.join(cwd, "relative")))


if __name__ == "__main__":
    harness.main()
