"""An unreadable save file without a backup is kept aside, never overwritten, and the game
starts anew; every start-up says in one line where its game came from and why."""

import json
import os

import harness
from core_loop_test import prepared_save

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


class StartUpLines(harness.GameCase):
    def test_each_choice_of_source_has_a_line_and_bad_files_are_kept_aside(self):
        good = prepared_save(money=555)
        neither = "ERROR: Neither the save nor its backup holds a game: a new game starts ("
        # (save, backup: bytes or None for no file; the line; Money after; kept aside)
        cases = [
            (good, None, "INFO: Loaded the game from {save}", 555, []),
            (None, good, "INFO: Restored the game from the backup {save}.bak: the save is missing",
             555, []),
            (b"", good, "INFO: Restored the game from the backup {save}.bak: the save is empty",
             555, ["game-save.json.bad-1"]),
            (b"null", good,
             "INFO: Restored the game from the backup {save}.bak: the save holds only null", 555,
             ["game-save.json.bad-1"]),
            (b"{broken", good,
             "INFO: Restored the game from the backup {save}.bak: the save cannot be read", 555,
             ["game-save.json.bad-1"]),
            (b"", b" \n", neither + "the save is empty, the backup is blank)", 1000,
             ["game-save.json.bad-1", "game-save.json.bak.bad-1"]),
            (b"{a", b"{b", neither + "the save cannot be read, the backup cannot be read)", 1000,
             ["game-save.json.bad-1", "game-save.json.bak.bad-1"]),
            (None, None, "INFO: Game save not found, starting a new game!", 1000, []),
        ]
        for n, (save, backup, line, money, aside) in enumerate(cases):
            with self.subTest(save=save and save[:10], backup=backup and backup[:10]):
                self.data = self.folder("data-%d" % n)
                os.makedirs(self.data)
                for name, content in ((harness.SAVE_NAME, save),
                                      (harness.SAVE_NAME + ".bak", backup)):
                    if content is not None:
                        self.write_bytes(name, content)
                run = self.run_game("--seconds", 4)
                line = line.format(save=self.path(harness.SAVE_NAME))
                self.assertEqual(run.stderr.splitlines().count(line), 1, run.describe())
                with open(self.path(harness.LOG_NAME), encoding="utf-8") as f:
                    self.assertIn(line + "\n", f.read())
                self.assertEqual(self.save()["Money"], money)
                kept = sorted(name for name in os.listdir(self.data) if ".bad-" in name)
                self.assertEqual(kept, aside)
                originals = {"game-save.json.bad-1": save, "game-save.json.bak.bad-1": backup}
                for name in kept:
                    self.assertEqual(self.read_bytes(name), originals[name])

    def test_negative_money_is_clamped_with_a_line(self):
        for saved, line in [(-5, "Saved Money -5 is out of range, 0 is used"),
                            (-2147483649, "Saved Money -2147483648 is out of range, 0 is used")]:
            with self.subTest(saved=saved):
                self.data = self.folder("data%d" % saved)
                save = json.loads(prepared_save())
                save["Money"] = saved
                self.write_bytes(harness.SAVE_NAME, json.dumps(save).encode())
                run = self.run_game("--seconds", 4)
                self.assertIn("ERROR: " + line, run.error_lines())
                self.assertEqual(self.save()["Money"], 0)


if __name__ == "__main__":
    harness.main()
