"""The save file is first written once three seconds of game time have gathered."""

import os

import harness


class FirstSave(harness.GameCase):
    # (frames per second, seconds run, save written)
    CASES = [
        (60, 2, False),
        (60, 2.98, False),
        (60, 3, True),
        (30, 3, True),
        (1000, 3, True),
        (1, 2, False),
        (1, 3, True),
    ]

    def test_comes_once_three_seconds_have_gathered(self):
        for fps, seconds, written in self.CASES:
            with self.subTest(fps=fps, seconds=seconds):
                data = self.folder("data-%d-%s" % (fps, seconds))
                self.run_game("--fps", fps, "--seconds", seconds, data=data)
                self.assertEqual(os.path.exists(self.path(harness.SAVE_NAME, data)), written)


if __name__ == "__main__":
    harness.main()
