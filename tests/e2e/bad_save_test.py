"""An unreadable save file without a backup is kept aside, never overwritten, and the game
starts anew."""

import os

import harness

LOAD_FAILED = "ERROR: Faled to load saved game due to: "


class BadSave(harness.GameCase):
    def test_unreadable_saves_are_kept_aside_in_turn(self):
        self.run_game("--seconds", 4)
        new_game = self.read_bytes(harness.SAVE_NAME)

        # (bad content, where it must end up)
        cases = [
            (new_game[: len(new_game) // 2], "game-save.json.bad-1"),
            (b'{"Money": 12, "Level": [', "game-save.json.bad-2"),
        ]
        for content, kept_as in cases:
            with self.subTest(kept_as=kept_as):
                self.write_bytes(harness.SAVE_NAME, content)
                os.remove(self.path(harness.SAVE_NAME + ".bak"))
                run = self.run_game("--seconds", 4)
                failures = [l for l in run.stderr.splitlines() if l.startswith(LOAD_FAILED)]
                self.assertEqual(len(failures), 1, run.describe())
                self.assertGreater(len(failures[0]), len(LOAD_FAILED), "no reason given")
                self.assertEqual(self.read_bytes(kept_as), content)
                self.assertEqual(self.read_bytes(harness.SAVE_NAME), new_game)

        # The first bad file stayed as it was.
        self.assertEqual(self.read_bytes("game-save.json.bad-1"), cases[0][0])
        self.assertFalse(os.path.exists(self.path("game-save.json.bad-3")))


if __name__ == "__main__":
    harness.main()
