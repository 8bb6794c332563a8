"""A bad command line is refused before the game touches anything."""

import os

import harness


class CommandLine(harness.GameCase):
    # (arguments, word the message must hold)
    CASES = [
        (["--fps", "abc"], "--fps"),
        (["--fps", "0"], "--fps"),
        (["--frobnicate"], "--frobnicate"),
        (["--seconds"], "--seconds"),
        (["--seconds", "-1"], "--seconds"),
        (["--seed", "seven"], "--seed"),
        (["--seed", "99999999999999999999999"], "--seed"),
        (["--now"], "--now needs a value"),
        (["--now", ""], "--now: expected"),
        (["--ads", "fill=2"], "--ads: bad part"),
        (["--ads", "fill"], "--ads: expected"),
        (["--seconds", "5", "--script", "-"], "cannot be combined"),
    ]

    def test_refused_with_status_2_and_a_message(self):
        for args, word in self.CASES:
            with self.subTest(args=args):
                run = self.run_game(*args, expect_exit=2)
                self.assertIn(word, run.stderr)
                self.assertFalse(os.path.exists(self.data), "the data folder was created")


if __name__ == "__main__":
    harness.main()
