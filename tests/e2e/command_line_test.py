"""A bad command line is refused before the game touches anything."""

import os
import subprocess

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
        # An empty path would quietly mean the player's own folder, or nothing.
        (["--data-dir", ""], "--data-dir: expected a folder, got ''"),
        (["--content", ""], "--content: expected a folder, got ''"),
        (["--script", ""], "--script: expected a file, or - for standard input"),
        (["--dump", ""], "--dump: expected a file, got ''"),
        # A script that is no regular file of bounded size reads as empty, or never ends.
        (["--script", "/"], "cannot read script /: it is a folder"),
        (["--script", "/dev/zero"], "cannot read script /dev/zero: it is not a regular file"),
        (["--script", "/proc/self/mem"], "cannot read script /proc/self/mem: cannot read"),
        (["--script", "/nonexistent/script"], "cannot read script /nonexistent/script: no such"),
        (["--script", "BIG"], "cannot read script BIG: it is larger than 4 MB (4194305 bytes)"),
        (["--script", "-"], "cannot read script -: standard input holds more than 4 MB"),
    ]
    # What standard input holds: one byte past the bound.
    TOO_LONG = "wait 0\n" * (4 * 1024 * 1024 // 7) + "#" * (4 * 1024 * 1024 % 7 + 1)

    def test_refused_with_status_2_and_a_message(self):
        big = self.folder("big.txt")
        os.makedirs(self.scratch, exist_ok=True)
        with open(big, "w") as f:
            f.write(self.TOO_LONG)
        # Where an empty --data-dir would have put the game.
        home = self.folder("home")
        env = dict(os.environ, HOME=home, XDG_DATA_HOME="")
        for args, word in self.CASES:
            with self.subTest(args=args):
                argv = ["--data-dir", self.data] + [big if a == "BIG" else a for a in args]
                done = subprocess.run([harness.GAME] + argv, capture_output=True, text=True,
                                      timeout=120, env=env, input=self.TOO_LONG)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(word.replace("BIG", big), done.stderr.splitlines()[0])
                self.assertFalse(os.path.exists(self.data), "the data folder was created")
                self.assertFalse(os.path.exists(home), "the player's folder was used")

    def test_the_window_app_refuses_the_same(self):
        grove = os.path.join(os.path.dirname(harness.GAME), "grove")
        if not os.path.exists(grove):
            self.skipTest("no window app in this build")
        # (arguments, the line); all are refused before a window opens.
        cases = [
            (["--data-dir", ""], "grove: bad --data-dir '' (expected a folder)"),
            (["--content-dir", ""], "grove: bad --content-dir '' (expected a folder)"),
            (["--script", ""], "grove: bad --script '' (expected a file)"),
            (["--screenshot", ""], "grove: bad --screenshot '' (expected a file)"),
            (["--script", "/"], "grove: cannot read script /: it is a folder"),
            (["--script", "/dev/zero"], "grove: cannot read script /dev/zero: it is not a"),
            (["--size", "4294967836x960"], "grove: bad --size 4294967836x960"),
            (["--size", "540x960x"], "grove: bad --size 540x960x"),
        ]
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for args, line in cases:
            with self.subTest(args=args):
                done = subprocess.run([grove, "--data-dir", self.data] + args,
                                      capture_output=True, text=True, timeout=60, env=env,
                                      stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertTrue(done.stderr.startswith(line), done.stderr)
                self.assertFalse(os.path.exists(self.data), "the data folder was created")


if __name__ == "__main__":
    harness.main()
