"""Quitting saves at once, however the run ends: the script's `quit`, its end, the end of
`--seconds`, SIGINT and SIGTERM; what a player did in the last second is not lost."""

import json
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

    def script(self, data, name, lines):
        path = self.folder(name)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return self.run_game("--script", path, data=data)

    def dump(self, name):
        with open(self.folder(name), encoding="utf-8") as f:
            return json.load(f)

    def test_a_quit_in_the_middle_of_a_battle(self):
        # A won battle's island is the player's from the fight on; the battle's end never came.
        # The next start has no battle under way and fights the next one to its end.
        for level, island in ((5, 1), (1, 0)):
            with self.subTest(won=island == 1):
                data = self.folder("battle-%d" % level)
                self.write_bytes(harness.SAVE_NAME,
                                 prepared_save(level=level, plants=[(1, 0, 0, 0, 0)]), data=data)
                mid = "mid-%d.json" % level
                run = self.script(data, "fight-%d.txt" % level, [
                    "frames 5", "tap BattleButton0", "wait 0.5", "tap FightingConfirmClicked",
                    "wait 10.2", "dump " + self.folder(mid), "quit"])
                self.assertIn(QUIT_SAVED, run.stderr)
                self.assertEqual(run.error_lines(), [])
                saved, shown = self.save(data), self.dump(mid)
                # Over a second of income since the last 3-second save: only the quit's own
                # save holds this state.
                self.assertGreater(shown["save"]["timeSinceSave"], 1.0)
                self.assertEqual(saved, shown["state"])
                self.assertEqual(saved["UnlockMap"], island)
                names = [e["name"] for e in self.events(data)]
                self.assertIn("game_battle_start", names)
                self.assertNotIn("game_battle_win", names)
                self.assertNotIn("game_battle_lose", names)

                back, after = "back-%d.json" % level, "after-%d.json" % level
                run = self.script(data, "next-%d.txt" % level, [
                    "frames 5", "dump " + self.folder(back),
                    "tap BattleButton%d" % island, "wait 0.5", "tap FightingConfirmClicked",
                    "wait 20.5", "dump " + self.folder(after)])
                self.assertEqual(run.error_lines(), [])
                d = self.dump(back)
                self.assertEqual((d["menu"], d["popups"]), ("mainMenu", []))
                self.assertEqual(len(d["plants"]), 1)
                battles = [n for n in d["visible"] if n.startswith("BattleButton")]
                self.assertEqual(battles, ["BattleButton%d" % island])
                d = self.dump(after)
                self.assertEqual((d["menu"], d["popups"]), ("mainMenu", []))
                self.assertEqual(d["state"]["UnlockMap"], island)
                names = [e["name"] for e in self.events(data)]
                self.assertEqual(names.count("game_battle_start"), 2)
                self.assertEqual(names.count("game_battle_lose"), 1)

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
