"""Reset Game asks first, then starts a new game whose world matches it: one island, no plants,
the tutorial from its start, the settings kept; and what is played afterwards is kept."""

import json

import harness
from core_loop_test import prepared_save


class Reset(harness.GameCase):
    def test_reset_asks_then_rebuilds_the_world(self):
        save = json.loads(prepared_save(money=99999, level=5, unlock_map=1,
                                        plants=[(1, 0, 0, 0, 3), (1, 1, 0, 0, 0)]))
        save["_soundSetting"] = False
        self.write_bytes(harness.SAVE_NAME, json.dumps(save).encode())
        ask, cancelled, after = (self.folder(n) for n in ("ask.json", "cancel.json", "after.json"))
        script = self.folder("script.txt")
        with open(script, "w") as f:
            f.write("frames 5\ntap SettingClicked\nwait 0.5\ntap Reset\nwait 0.5\ndump %s\n"
                    "tap CancelReset\nwait 0.5\ndump %s\ntap Reset\nwait 0.5\ntap ConfirmReset\n"
                    "wait 2\ndump %s\n" % (ask, cancelled, after))
        self.run_game("--script", script)
        dumps = {}
        for name in (ask, cancelled, after):
            with open(name) as f:
                dumps[name] = json.load(f)
        self.assertIn("resetConfirmPopup", dumps[ask]["popups"])
        self.assertEqual(dumps[cancelled]["popups"], [])
        self.assertEqual(len(dumps[cancelled]["plants"]), 2)
        end = dumps[after]
        self.assertEqual((end["state"]["Money"], end["state"]["Level"], end["state"]["UnlockMap"]),
                         (1000, 1, 0))
        self.assertFalse(end["state"]["_soundSetting"])
        self.assertEqual(end["plants"], [])
        self.assertEqual(end["tutorial"], "Intro")
        self.assertNotIn("BattleButton1", end["visible"])
        saved = self.save()
        self.assertEqual((saved["Money"], saved["plantsID"], saved["TutorialViewed"]),
                         (1000, [], False))


if __name__ == "__main__":
    harness.main()
