"""A battle as the dump shows it, fought by tapping its button and the fight button: which
battle, its outcome, the shot the camera is on and the banner that says how it went, from the
moment the battle's view shows it to the battle's end, before any interstitial. The dump has
its "battle" member only while a battle is under way or its banner still shows."""

import json

import harness
from core_loop_test import prepared_save

FIGHT = ["frames 5", "tap BattleButton{b}", "wait 0.5", "tap FightingConfirmClicked"]
# Seconds into the battle of each dump (the fight button's tap is at 0).
LOST_AT = [1, 11.5, 12.5, 19.8, 20.2, 21.8, 22.2]
WON_AT = [1, 12.5, 19.8, 20.2, 24.8, 25.2]


class Battle(harness.GameCase):
    def fight(self, save, b, at):
        """Fights battle `b` from `save`; the dumps at the seconds `at` of the battle."""
        self.write_bytes(harness.SAVE_NAME, save)
        lines, now = [line.format(b=b) for line in FIGHT], 0.0
        for i, t in enumerate(at):
            lines += ["wait %g" % (t - now), "dump %s" % self.folder("at-%d.json" % i)]
            now = t
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        self.run_game("--script", path)
        dumps = []
        for i in range(len(at)):
            with open(self.folder("at-%d.json" % i), encoding="utf-8") as f:
                dumps.append(json.load(f))
        return dumps

    def test_a_lost_battle_says_defeat_until_its_end_before_the_interstitial(self):
        # Battle 1, fought from island 1, below the level it needs.
        d = self.fight(prepared_save(level=1, unlock_map=1), 1, LOST_AT)
        battle = {"index": 1, "outcome": "lost", "camera": "BattleCamera1"}
        self.assertEqual(d[0]["battle"], dict(battle, banner=None))
        self.assertEqual(d[1]["battle"], dict(battle, banner=None))
        self.assertEqual(d[2]["battle"], dict(battle, banner="defeatBanner"))
        self.assertEqual(d[3]["battle"], dict(battle, banner="defeatBanner"))
        self.assertNotIn("AdClose", d[3]["visible"])
        # The loss is applied: the map is back, its view again the island view's, and the
        # banner stays until the interstitial's moment, 2 s on; it goes before the interstitial.
        for i in (4, 5):
            self.assertEqual(d[i]["battle"], dict(battle, banner="defeatBanner",
                                                  camera="ScrollCamera"), LOST_AT[i])
            self.assertEqual(d[i]["menu"], "mainMenu")
            self.assertNotIn("AdClose", d[i]["visible"])
        self.assertNotIn("battle", d[6])
        self.assertIn("AdClose", d[6]["visible"])

    def test_a_won_battle_says_victory_while_the_castle_falls(self):
        level = next(int(k) for k, row in sorted(harness.read_table("Levels").items(),
                                                  key=lambda kv: int(kv[0]))
                     if row["Map_ID_open"] >= 1)
        d = self.fight(prepared_save(level=level), 0, WON_AT)
        battle = {"index": 0, "outcome": "won", "camera": "BattleCamera0"}
        self.assertEqual(d[0]["battle"], dict(battle, banner=None))
        for i in (1, 2, 3, 4):
            self.assertEqual(d[i]["battle"], dict(battle, banner="victoryBanner"), WON_AT[i])
        self.assertNotIn("battle", d[5])
        self.assertIn("mapUnlockPopup", d[5]["popups"])


if __name__ == "__main__":
    harness.main()
