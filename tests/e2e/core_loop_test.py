"""The core loop through the headless driver, by tapping named objects: buy, upgrade, sell,
move a plant to another island, win a battle."""

import json
import os

import harness


def prepared_save(money=1000, level=1, unlock_map=0, plants=(), exp=0):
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
    state = {"Money": money, "Level": level, "Exp": exp, "UnlockMap": unlock_map,
             "UnlockTheme": 0, "TutorialViewed": True, "BattleTutorialViewed": True,
             "BattleTutorialInterstitialSkiped": True, "_musicSetting": True,
             "_soundSetting": True, "_vibrationSetting": True}
    state.update(lists)
    return json.dumps(state).encode()


def upgrade_priced_oak():
    """An oak whose level n costs 100 + n to upgrade and sells for 1000 + n; it earns nothing
    by itself, so only upgrades, level rewards and the sale move the money."""
    rows = [{"Level": n, "M_s": 0, "M_Tap": 7, "UpgradeCost": 100 + n, "Sell_value": 1000 + n}
            for n in range(30)]
    return {"name": "Oak", "Theme": 0, "Price": 500, "Exp": 10, "Max_lv": 30, "Range_lv": 10,
            "data": rows}


class CoreLoop(harness.GameCase):
    def play(self, save, script, content=None):
        self.write_bytes(harness.SAVE_NAME, save)
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        dump = self.folder("end.json")
        extra = ["--content", content] if content else []
        run = self.run_game("--script", path, "--dump", dump, *extra)
        with open(dump, encoding="utf-8") as f:
            return json.load(f), run

    def dump_at(self, name):
        with open(self.folder(name), encoding="utf-8") as f:
            return json.load(f)

    def test_tap_ground_opens_the_shop_and_buying_plants_a_tree(self):
        shop, bought = self.folder("shop.json"), self.folder("bought.json")
        end, _ = self.play(prepared_save(), "frames 5\ntap_ground 0 0 0\nwait 0.5\n"
                           "dump %s\ntap Purchase\ndump %s\nwait 4.5\n" % (shop, bought))
        self.assertEqual(self.dump_at("shop.json")["menu"], "shopMenu")
        self.assertEqual(self.dump_at("shop.json")["state"]["Money"], 1000)
        # The oak costs 500 and earns 10 a second from its purchase on.
        self.assertEqual(self.dump_at("bought.json")["state"]["Money"], 500)
        self.assertEqual(end["state"]["Money"], 500 + 4 * 10)
        self.assertEqual(len(end["plants"]), 1)
        self.assertEqual(end["menu"], "mainMenu")
        saved = self.save()
        self.assertEqual(saved["plantsID"], [end["plants"][0]["id"]])
        # The run's end saved the game as it was then: four income seconds after the purchase.
        self.assertEqual(saved["Money"], 500 + 4 * 10)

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
        levels = self.shipped_table("Levels")
        levels["1"].update({"Exp": 100, "Reward": 1000})
        levels["2"].update({"Exp": 130, "Reward": 2000})
        content = self.content_with(Plants=dict(self.shipped_table("Plants"),
                                                **{"1": upgrade_priced_oak()}),
                                    Levels=levels)
        end, run = self.play(prepared_save(money=10000, plants=[(1, 0, 0, 0, 0)]),
                             "\n".join(script) + "\n", content)
        self.assertEqual(run.error_lines(), [])
        top = self.dump_at("top.json")
        self.assertEqual(top["plants"][0]["level"], 29)
        # Each upgrade pays the cost of the level it leaves: 100 + 101 + ... + 128 = 3306; the
        # two level-ups pay 1000 and 2000.
        self.assertEqual(top["state"]["Money"], 10000 - 3306 + 1000 + 2000)
        self.assertEqual(top["state"]["Level"], 3)
        self.assertEqual(top["state"]["Exp"], 290 - 100 - 130)
        # Selling at the top pays that level's value.
        self.assertEqual(end["state"]["Money"], 9694 + 1029)
        self.assertEqual(end["plants"], [])
        self.assertEqual(self.save()["plantsID"], [])

    def test_the_sale_question_stays_with_its_plant_and_a_press_on_a_popup_is_no_tap(self):
        # A top-level Oak and a sapling beside it; the player is 5 exp short of level 2, so the
        # sapling's first upgrade brings the Level Up popup two seconds later.
        at = self.folder
        script = ["frames 5", "tap_plant 0", "wait 1", "tap btnPlantSell", "wait 0.2",
                  "dump %s" % at("question.json"), "tap HideSellConfirmPopup",
                  "tap backPlantUpgradingHide", "wait 1.5", "tap_plant 1", "wait 1",
                  "dump %s" % at("sapling.json"), "tap btnUpgrade", "wait 2.5",
                  "dump %s" % at("level_up.json"),
                  # A mouse click as a player's: 80 ms, held over several frames.
                  "hold Close 0.08", "wait 0.5", "dump %s" % at("closed.json")]
        end, run = self.play(prepared_save(money=100000, exp=95,
                                           plants=[(1, 0, 0, 0, 29), (1, 0, 3, 0, 0)]),
                             "\n".join(script) + "\n")
        self.assertEqual(run.error_lines(), [])
        self.assertEqual(self.dump_at("question.json")["popups"], ["sellConfirmPopup"])
        sapling = self.dump_at("sapling.json")
        self.assertEqual(sapling["popups"], [])
        self.assertNotIn("SellClicked", sapling["visible"])
        self.assertEqual(self.dump_at("level_up.json")["popups"], ["levelUpPopup"])
        self.assertEqual(self.dump_at("closed.json")["popups"], [])
        names = [e["name"] for e in self.events()]
        self.assertNotIn("click_plant", names)
        self.assertNotIn("plant_sell", names)
        self.assertEqual(sorted(p["level"] for p in end["plants"]), [1, 29])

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
