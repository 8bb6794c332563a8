"""One game per data folder, and a data folder that goes wrong under a running game: a second
game on a held folder refuses and changes nothing there; a killed game leaves no lock behind;
a folder deleted mid-run is made again and the quit save holds the game; a file size limit
fails the save like a full disk; a failure that lasts is written once and counted; log.txt
keeps one older generation and writes the home folder as "~"."""

import json
import os
import resource
import shutil
import signal
import subprocess
import time

import harness
from core_loop_test import prepared_save

STARTED = "ADS: initialised interstitial"  # the game level's first frame has run
IN_USE = "Grove Isles is already running with this data folder"
IN_USE_STATUS = 3
QUIT_SAVED = "Game saved as the app quits"
MADE_AGAIN = "The data folder was gone: made it again at "


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def has_line(path, text):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return text in f.read()
    except OSError:
        return False


class DataFolder(harness.GameCase):
    def start(self, data, *args, dump=None):
        """A game left running on `data` until told otherwise; waits for its game level."""
        argv = [harness.GAME, "--data-dir", data, "--seconds", "1e6"] + list(args)
        if dump:
            argv += ["--dump", dump]
        game = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        self.addCleanup(self.stop, game)
        try:
            wait_for(lambda: has_line(os.path.join(data, harness.LOG_NAME), STARTED), 60,
                     "the game level")
        except AssertionError:
            game.kill()
            raise
        return game

    @staticmethod
    def stop(game):
        if game.poll() is None:
            game.send_signal(signal.SIGCONT)
            game.kill()
        game.communicate(timeout=60)

    def test_a_second_game_on_a_held_folder_refuses_and_changes_nothing(self):
        for n, (sig, status) in enumerate(((signal.SIGTERM, 143), (signal.SIGKILL, -9))):
            with self.subTest(first_ends_by=sig):
                data = self.folder("held-%d" % n)
                self.write_bytes(harness.SAVE_NAME, prepared_save(money=1234), data=data)
                first = self.start(data)
                # Stopped, the first game still holds its lock but writes nothing meanwhile.
                first.send_signal(signal.SIGSTOP)
                before = harness.snapshot(data)
                second = self.run_game("--seconds", 5, data=data, expect_exit=IN_USE_STATUS)
                self.assertIn(IN_USE, second.stderr)
                self.assertEqual(second.error_lines(), [])
                self.assertEqual(harness.snapshot(data), before)
                first.send_signal(signal.SIGCONT)
                first.send_signal(sig)
                _, stderr = first.communicate(timeout=60)
                self.assertEqual(first.returncode, status, stderr)
                # However the first one ended, the folder is free again.
                third = self.run_game("--seconds", 3.1, data=data)
                self.assertNotIn(IN_USE, third.stderr)
                self.assertEqual(third.error_lines(), [])
                self.assertGreaterEqual(self.save(data)["Money"], 1234)

    def test_a_folder_deleted_mid_run_is_made_again_and_the_quit_save_holds_the_game(self):
        self.write_bytes(harness.SAVE_NAME,
                         prepared_save(money=5000, plants=[(1, 0, 0, 0, 3), (2, 0, 3, 3, 5)]))
        dump = self.folder("end.json")
        game = self.start(self.data, dump=dump)
        # Renamed away first, so the folder is gone at once however the writes fall.
        gone = self.folder("gone")
        os.rename(self.data, gone)
        shutil.rmtree(gone)
        wait_for(lambda: has_line(self.path(harness.LOG_NAME), MADE_AGAIN), 60,
                 "the folder made again")
        game.send_signal(signal.SIGTERM)
        _, stderr = game.communicate(timeout=60)
        self.assertEqual(game.returncode, 143, stderr)
        self.assertEqual(stderr.count(MADE_AGAIN + self.data), 1, stderr)
        self.assertIn(QUIT_SAVED, stderr)
        self.assertNotIn("ERROR: ", stderr)
        with open(dump, encoding="utf-8") as f:
            played = json.load(f)["state"]
        self.assertEqual(self.save(), played)
        self.assertEqual(played["plantsLevel"], [3, 5])
        self.assertGreater(played["Money"], 5000)  # the plants earned on meanwhile
        # The new folder is held too.
        self.assertTrue(os.path.exists(self.path("game.lock")))

    def test_a_file_size_limit_fails_the_save_and_keeps_the_old_one(self):
        # A save larger than the limit: every write of it fails, the rest of the folder fits.
        old = prepared_save(money=4321, plants=[(1, 0, i % 6, i // 6, 0) for i in range(36)] * 12)
        limit = 16 * 1024
        self.assertGreater(len(old), limit)
        self.write_bytes(harness.SAVE_NAME, old)

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        completed = subprocess.run([harness.GAME, "--data-dir", self.data, "--seconds", "10"],
                                   capture_output=True, text=True, timeout=120,
                                   preexec_fn=limited)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        failed = [line for line in completed.stderr.splitlines()
                  if line.startswith("ERROR: Failed to save the game: ")]
        self.assertEqual(len(failed), 1, completed.stderr)
        self.assertIn("File too large", failed[0])
        self.assertIn("ERROR: Saving the game failed 4 times in a row, up to the end of the run",
                      completed.stderr)
        self.assertEqual(self.read_bytes(harness.SAVE_NAME), old)
        self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME + ".tmp")))
        self.assertTrue(has_line(self.path(harness.LOG_NAME), failed[0][len("ERROR: "):]))

    def test_a_lasting_failure_is_written_once_and_the_home_folder_as_a_tilde(self):
        # A folder in the backup's place fails the backup step of every save: 20 timed saves
        # and the quit save.
        home = self.scratch
        self.write_bytes(harness.SAVE_NAME, prepared_save(money=777))
        os.mkdir(self.path(harness.SAVE_NAME + ".bak"))
        env = dict(os.environ, HOME=home)
        completed = subprocess.run([harness.GAME, "--data-dir", self.data, "--seconds", "60"],
                                   capture_output=True, text=True, timeout=120, env=env)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        shown = "~/" + os.path.relpath(self.path(harness.SAVE_NAME + ".bak"), home)
        with open(self.path(harness.LOG_NAME), encoding="utf-8") as f:
            log = f.read()
        for output in (completed.stderr, log):
            self.assertEqual(output.count("Could not keep the backup save"), 1, output)
            self.assertIn("cannot replace %s: Is a directory" % shown, output)
            self.assertIn("ERROR: Keeping the backup save failed 21 times in a row, up to the end "
                          "of the run", output)
            self.assertNotIn(home, output)
        self.assertEqual(self.save()["Money"], 777)

    def test_a_full_log_becomes_the_older_generation(self):
        old_log = b"INFO: an old line\n" * (1100 * 1024 // 18)
        self.write_bytes(harness.LOG_NAME, old_log)
        run = self.run_game("--seconds", 3.1)
        self.assertEqual(self.read_bytes(harness.LOG_NAME + ".1"), old_log)
        with open(self.path(harness.LOG_NAME), encoding="utf-8") as f:
            log = f.read()
        self.assertEqual(log, "".join(line + "\n" for line in run.stderr.splitlines()))
        # A log under the cap goes on where it was.
        again = self.run_game("--seconds", 0.1)
        with open(self.path(harness.LOG_NAME), encoding="utf-8") as f:
            self.assertEqual(f.read(), log + "".join(l + "\n" for l in again.stderr.splitlines()))
        self.assertEqual(self.read_bytes(harness.LOG_NAME + ".1"), old_log)


if __name__ == "__main__":
    harness.main()
