"""The core loop through the headless driver, by tapping named objects: buy, upgrade, sell,
move a plant to another island, win a battle."""

import json
import os

import harness


def prepared_save(money=1000, level=1, unlock_map=0, plants=()):
    """A returning player's save (tutorial done) with the given plants:
    (kind, map, x, z, level)."""
    lists = {k: [] for k in ("plantsPosition", "plantsRotation", "plantsMap", "plantsID",
                             "plantsInstanceID", "plantsLevel", "plantsLevelRange")}
    for kind, island, x, z, lv in plants:
        lists["plantsPosition"].append({"x": x, "y": 0, "z": z})
        lists["plantsRotation"].append({"x": 0, "y": 0, "z": 0, "w": 1})
        lists["plantsMap"].append(island)
        lists["plantsID"].append(kind)
        lists["plantsInstanceID"].append(0)
        lists["plantsLevel"].append(lv)
        lists["plantsLevelRange"].append(lv // 10)
    state = {"Money": money, "Level": level, "Exp": 0, "UnlockMap": unlock_map,
             "UnlockTheme": 0, "TutorialViewed": True, "BattleTutorialViewed": True,
             "BattleTutorialInterstitialSkiped": True, "_musicSetting": True,
             "_soundSetting": True, "_vibrationSetting": True}
    state.update(lists)
    return json.dumps(state).encode()


class CoreLoop(harness.GameCase):
    def play(self, save, script):
        self.write_bytes(harness.SAVE_NAME, save)
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        dump = self.folder("end.json")
        run = self.run_game("--script", path, "--dump", dump)
        with open(dump, encoding="utf-8") as f:
            return json.load(f), run

    def dump_at(self, name):
        with open(self.folder(name), encoding="utf-8") as f:
            return json.load(f)

    def test_tap_ground_opens_the_shop_and_buying_plants_a_tree(self):
        shop = self.folder("shop.json")
        end, _ = self.play(prepared_save(), "frames 5\ntap_ground 0 0 0\nwait 0.5\n"
                           "dump %s\ntap Purchase\nwait 4\n" % shop)
        self.assertEqual(self.dump_at("shop.json")["menu"], "shopMenu")
        self.assertEqual(len(end["plants"]), 1)
        self.assertEqual(end["menu"], "mainMenu")
        saved = self.save()
        self.assertEqual(saved["plantsID"], [end["plants"][0]["id"]])
        self.assertGreater(saved["Money"], 1000 - 500)  # earning since the purchase
        self.assertLess(saved["Money"], 1000)

    def test_upgrade_into_the_second_range_then_sell_at_the_top(self):
        # Reaching a new range locks the button for 3 s; a player level-up (after the 10th and
        # 23rd upgrade of an oak) shows its popup over the screen for 5 s.
        pauses = {10: 9, 20: 3.5, 23: 9}
        script = ["frames 5", "tap_plant 0", "wait 1"]
        for i in range(1, 30):
            script.append("tap btnUpgrade")
            script.append("wait %s" % pauses.get(i, 0.1))
        script += ["wait 6", "dump %s" % self.folder("top.json"), "tap btnPlantSell",
                   "wait 0.5", "tap SellClicked", "wait 2"]
        end, _ = self.play(prepared_save(money=2000000000, plants=[(1, 0, 0, 0, 0)]),
                           "\n".join(script) + "\n")
        top = self.dump_at("top.json")
        self.assertEqual(top["plants"][0]["level"], 29)
        self.assertEqual(end["plants"], [])
        self.assertEqual(self.save()["plantsID"], [])

    def test_move_a_plant_to_the_unlocked_island(self):
        end, _ = self.play(prepared_save(level=5, unlock_map=1, plants=[(1, 0, 0, 0, 0)]),
                           "frames 5\nmove_plant 0 1 0 0\nwait 4\n")
        self.assertEqual(end["plants"][0]["map"], 1)
        self.assertEqual(self.save()["plantsMap"], [1])

    def test_winning_the_battle_opens_island_one(self):
        end, _ = self.play(prepared_save(level=5),
                           "frames 5\ntap BattleButton0\nwait 0.5\ntap FightingConfirmClicked\n"
                           "wait 25.5\n")
        self.assertEqual(end["state"]["UnlockMap"], 1)
        self.assertIn("BattleButton1", end["visible"])
        self.assertIn("mapUnlockPopup", end["popups"])


if __name__ == "__main__":
    harness.main()
