"""The timer writes the save once three seconds of game time have gathered; quitting saves too."""

import json
import os

import harness


class FirstSave(harness.GameCase):
    # (frames per second, seconds run, saves the timer wrote by then)
    CASES = [
        (60, 2, 0),
        (60, 2.98, 0),
        (60, 3, 1),
        (30, 3, 1),
        (1000, 3, 1),
        (1, 2, 0),
        (1, 3, 1),
        (60, 6, 2),
    ]

    def test_comes_once_three_seconds_have_gathered(self):
        for fps, seconds, written in self.CASES:
            with self.subTest(fps=fps, seconds=seconds):
                data = self.folder("data-%d-%s" % (fps, seconds))
                dump = self.folder("dump-%d-%s.json" % (fps, seconds))
                script = self.folder("script-%d-%s.txt" % (fps, seconds))
                with open(script, "w") as f:
                    f.write("wait %s\ndump %s\n" % (seconds, dump))
                self.run_game("--fps", fps, "--script", script, data=data)
                with open(dump) as f:
                    self.assertEqual(json.load(f)["save"]["written"], written)
                # Whatever the timer did, the run's end saved the game.
                self.assertTrue(os.path.exists(self.path(harness.SAVE_NAME, data)))


if __name__ == "__main__":
    harness.main()
