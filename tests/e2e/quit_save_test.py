"""Quitting saves at once, however the run ends: the script's `quit`, its end, the end of
`--seconds`, SIGINT and SIGTERM; what a player did in the last second is not lost."""

import os
import signal
import subprocess
import time

import harness
from core_loop_test import prepared_save

STARTED = "ADS: initialised interstitial"  # the game level's first frame has run
QUIT_SAVED = "Game saved as the app quits"


class QuitSave(harness.GameCase):
    def test_an_upgrade_right_before_quitting_is_kept(self):
        for n, ending in enumerate(["quit\nwait 100\n", ""]):
            with self.subTest(ending=ending or "end of script"):
                data = self.folder("data-%d" % n)
                self.write_bytes(harness.SAVE_NAME,
                                 prepared_save(money=5000, plants=[(1, 0, 0, 0, 0)]), data=data)
                script = self.folder("script-%d.txt" % n)
                with open(script, "w") as f:
                    f.write("frames 5\ntap_plant 0\nwait 1\ntap btnUpgrade\nframes 2\n" + ending)
                run = self.run_game("--script", script, data=data)
                self.assertIn(QUIT_SAVED, run.stderr)
                # The run is 1.15 s of game time, so only the quit saved the upgrade.
                self.assertEqual(self.save(data)["plantsLevel"], [1])

    def test_signals_quit_through_the_save(self):
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig):
                data = self.folder("data-%d" % sig)
                self.write_bytes(harness.SAVE_NAME, prepared_save(money=1234), data=data)
                game = subprocess.Popen([harness.GAME, "--data-dir", data, "--seconds", "1e6"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
                log = os.path.join(data, harness.LOG_NAME)
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline:
                    if os.path.exists(log) and STARTED in open(log).read():
                        break
                    time.sleep(0.02)
                else:
                    game.kill()
                    self.fail("the game did not start")
                game.send_signal(sig)
                _, stderr = game.communicate(timeout=60)
                self.assertEqual(game.returncode, status, stderr)
                self.assertIn(QUIT_SAVED, stderr)
                self.assertEqual(self.save(data)["Money"], 1234)


if __name__ == "__main__":
    harness.main()
