"""Scripts drive the headless game: commands, state dumps, errors with line numbers."""

import json
import os
import subprocess

import harness


class Scripts(harness.GameCase):
    def write_script(self, text, name="script.txt"):
        path = self.folder(name)
        os.makedirs(self.scratch, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def dump(self, path):
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=list)

    def test_waits_frames_and_dumps(self):
        # The script starts with the game, after the loading level's frames.
        start, mid, end = self.folder("start.json"), self.folder("mid.json"), self.folder("end.json")
        script = self.write_script(
            "dump %s\n# a comment line\n\nwait 1\nframes 30   # half a second more\ndump %s\n"
            "wait 1\n" % (start, mid))
        self.run_game("--script", script, "--dump", end)
        zero = dict(self.dump(start))
        self.assertIsNotNone(zero["state"])  # the game is there when the script starts
        first = dict(self.dump(mid))
        self.assertEqual(first["frame"] - zero["frame"], 90)
        self.assertAlmostEqual(first["time"] - zero["time"], 1.5, places=4)
        last = dict(self.dump(end))
        self.assertEqual(last["frame"] - zero["frame"], 150)
        keys = [k for k, _ in self.dump(end)]
        self.assertEqual(keys, ["time", "frame", "state", "save", "menu", "popups", "tutorial",
                                "plants", "boosts", "visible"])
        self.assertEqual([k for k, _ in last["state"]], [k for k, _ in harness.NEW_GAME])
        self.assertEqual(last["tutorial"], "Intro")
        self.assertEqual(last["plants"], [])
        self.assertEqual([k for k, _ in last["boosts"]],
                         ["autoTapRemaining", "happyTime", "balloonShown"])

    def test_screenshot_lines_are_skipped_without_a_renderer(self):
        shot = self.folder("shot.png")
        run = self.run_game("--script", self.write_script("screenshot %s\nwait 0.5\n" % shot))
        self.assertIn("screenshot %s skipped" % shot, run.stderr)
        self.assertFalse(os.path.exists(shot))

    def test_quit_stops_at_once_and_keeps_what_was_saved(self):
        end = self.folder("end.json")
        start = self.folder("start.json")
        script = self.write_script("dump %s\nwait 4\nquit\nwait 100\n" % start)
        self.run_game("--script", script, "--dump", end)
        self.assertAlmostEqual(dict(self.dump(end))["time"] - dict(self.dump(start))["time"], 4.0,
                               places=3)
        self.assertTrue(os.path.exists(self.path(harness.SAVE_NAME)))

    def test_script_from_standard_input(self):
        start, end = self.folder("start.json"), self.folder("end.json")
        completed = subprocess.run(
            [harness.GAME, "--data-dir", self.data, "--script", "-", "--dump", end],
            input="dump %s\nframes 12\n" % start, capture_output=True, text=True, timeout=120)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual(dict(self.dump(end))["frame"] - dict(self.dump(start))["frame"], 12)

    def test_bad_lines_exit_2_with_the_line_number(self):
        cases = [
            ("wait 1\n\njump 3\n", "script:3: unknown command 'jump'"),
            ("tap_at 1.5 0.5\n", "script:1: tap_at: point off screen"),
            ("wait\n", "script:1: wait needs 1 argument"),
            ("frames -2\n", "script:1: frames: '-2' must be a whole number"),
            ("drag 0 0 1 1\n", "script:1: drag needs 5 argument"),
        ]
        for text, message in cases:
            with self.subTest(script=text):
                data = self.folder("data-%d" % len(text))
                run = self.run_game("--script", self.write_script(text), data=data,
                                    expect_exit=2)
                self.assertIn(message, run.stderr)
                # A script that cannot run is refused before the game starts.
                self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME, data)))

    def test_a_line_that_fails_while_running_keeps_the_save(self):
        script = self.write_script("wait 4\ntap NoSuchButton\nwait 10\n")
        run = self.run_game("--script", script, expect_exit=2)
        self.assertIn("script:2: no such visible object 'NoSuchButton'", run.stderr)
        self.assertTrue(os.path.exists(self.path(harness.SAVE_NAME)))

    def test_ground_of_a_locked_island_is_not_there(self):
        script = self.write_script("frames 2\ntap_ground 4 0 0\n")
        run = self.run_game("--script", script, expect_exit=2)
        self.assertIn("script:2: no visible island 4", run.stderr)

    def test_same_script_and_seed_give_the_same_files(self):
        script = self.write_script("wait 2\ntap_at 0.5 0.5\ndrag 0.2 0.5 0.8 0.5 0.5\nwait 12\n")
        outputs, fills = [], []
        for run, seed in (("a", 3), ("b", 3), ("c", 4), ("d", 5), ("e", 6), ("f", 7), ("g", 8)):
            data, dump = self.folder("data-%s" % run), self.folder("dump-%s.json" % run)
            self.run_game("--script", script, "--seed", seed, "--dump", dump,
                          *harness.PARTIAL_FILL, data=data)
            outputs.append((self.read_bytes(harness.ANALYTICS_NAME, data),
                            open(dump, "rb").read()))
            fills.append(harness.ad_fills(self.events(data)))
        self.assertEqual(outputs[0], outputs[1])
        # What the seed drives, the ad fills, comes out otherwise for some other seed: each
        # load fills with even odds, so five other seeds are most unlikely all to repeat
        # seed 3.
        self.assertNotEqual(fills[0], [])
        self.assertTrue(any(other != fills[0] for other in fills[2:]), fills)


if __name__ == "__main__":
    harness.main()
