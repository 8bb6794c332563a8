"""The whole tutorial on a new game, played by tapping named objects (and the screen, where the
whole screen takes the press): the introduction, the free plant's upgrade screen, the balloon,
the first purchase, then the battle part with its lost battle and the two conversations."""

import json

import harness

TAP_SCREEN = "tap_at 0.5 0.6"  # over the plant on its upgrade screen, clear of the controls


def taps_before_upgrades(start_money=1000):
    """How many taps to make before each upgrade of the free Oak from level 1 to 10."""
    rows = harness.read_table("Plants")["1"]["data"]
    money, out = start_money, []
    for level in range(1, 10):
        cost, tap = rows[level]["UpgradeCost"], rows[level]["M_Tap"]
        taps = 0 if money > cost else (cost - money) // tap + 1
        money += taps * tap - cost
        out.append(taps)
    return out


def first_part():
    s = ["frames 5",
         "tap introCutscene",            # skips the introduction
         "wait 2.5",                     # the upgrade button shows after 1 s
         "tap btnUpgrade",               # free: PlantUpgrading02
         "wait 3",                       # an income second flies: PlantUpgrading03
         TAP_SCREEN,                     # the tutorial tap
         "wait 1.5"]                     # its coin lands: PlantUpgrading05
    # To the first range level: each upgrade once the money covers it, tapping for what the
    # tutorial's 1000 lacks (by the shipped plant table; income and the lesson's tap come on top).
    for taps in taps_before_upgrades():
        s += [TAP_SCREEN] * taps + ["tap btnUpgrade", "wait 0.2"]
    s += ["wait 6",                      # the level-up popup closes, the back button shows
          "tap backPlantUpgradingHide",  # Map01, then Map04 a second later
          "wait 4",                      # the balloon comes in
          "tap balloonOffer",            # its popup: Map05
          "wait 0.5",
          "tap BalloonClicked",          # taken for free: Map06
          "wait 5.5",                    # the reward popup closes by itself
          "tap_ground 0 -6 0",           # an empty tile opens the shop: Map07
          "wait 1.5",
          "tap Purchase",                # Map08
          "wait 2.5",
          "tap upgradePlantEndHint",     # the end of the first part
          "wait 1"]
    return s


def battle_part():
    return ["tap_plant 0",               # an upgrade screen between the two parts
            "wait 2",
            "tap backPlantUpgradingHide",  # Battle01: the camera goes to the battle icon
            "wait 2",
            "tap BattleButton0",         # the confirmation: Battle02
            "wait 1.5",
            "tap FightingConfirmClicked",
            "wait 23",                   # lost 20 s later: Battle03; no interstitial 2 s on
            # The conversations cover the screen and take a press anywhere.
            "tap loseConversation",      # its second page
            "wait 0.5",
            "tap loseConversation",      # again: Battle04
            "wait 1.5",
            "tap finalConversation",     # the end of the tutorial
            "wait 1"]


FIRST_PART_EVENTS = [
    "Intro", "Intro_exit", "PlantUpgrading01", "PlantUpgrading01_exit", "PlantUpgrading02",
    "PlantUpgrading02_exit", "PlantUpgrading03", "PlantUpgrading03_exit", "PlantUpgrading05",
    "PlantUpgrading05_exit", "PlantUpgrading06", "PlantUpgrading06_exit", "Map01", "Map01_exit",
    "Map04", "Map04_exit", "Map05", "Map05_exit", "Map06", "Map06_exit", "Map07", "Map07_exit",
    "Map08", "Map08_exit", "Empty"]
BATTLE_PART_EVENTS = [
    "UpgradeScreenTurorial", "UpgradeScreenTurorial_exit",
    "Battle01", "Battle01_exit", "Battle02", "Battle03", "Battle04", "Empty"]


STATE_NAMES = set(FIRST_PART_EVENTS + BATTLE_PART_EVENTS)


class Tutorial(harness.GameCase):
    def play(self, data, seed=5, ads=()):
        """Plays both parts; returns the end dump and the run."""
        path = self.folder("tutorial.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(first_part() + battle_part()) + "\n")
        dump = self.folder("end-%s.json" % seed)
        run = self.run_game("--script", path, "--seed", seed, "--dump", dump, *ads, data=data)
        with open(dump, encoding="utf-8") as f:
            return json.load(f), run

    def test_both_parts_by_taps(self):
        end, run = self.play(self.data)
        self.assertEqual(run.error_lines(), [])
        events = self.events()
        names = [e["name"] for e in events]
        script = [n for n in names
                  if n in STATE_NAMES or n.endswith("_exit") or n.startswith("UpgradeScreen")]
        self.assertEqual(script, FIRST_PART_EVENTS + BATTLE_PART_EVENTS)
        self.assertEqual(end["tutorial"], "Empty")

        saved = self.save()
        self.assertTrue(saved["TutorialViewed"])
        self.assertTrue(saved["BattleTutorialViewed"])
        # The free plant in the middle of the first island and the one bought on a tile.
        self.assertEqual(len(end["plants"]), 2, end["plants"])
        self.assertEqual([p["map"] for p in end["plants"]], [0, 0])
        self.assertEqual(len(saved["plantsID"]), 2)
        self.assertEqual(names.count("buy_balloon"), 1, names)
        self.assertEqual(names.count("plant_buy"), 1, names)
        # The very first battle is lost without an interstitial.
        lost = names.index("game_battle_lose")
        self.assertEqual([n for n in names[lost:] if n.startswith("fullads_show")], [])
        self.assertTrue(saved["BattleTutorialInterstitialSkiped"])

    def test_same_script_and_seed_give_the_same_analytics(self):
        runs = [(self.folder("first"), 11), (self.folder("second"), 11)]
        runs += [(self.folder("other-%d" % seed), seed) for seed in (12, 13, 14, 15)]
        for data, seed in runs:
            self.play(data, seed=seed, ads=harness.PARTIAL_FILL)
        first, second = runs[0][0], runs[1][0]
        self.assertEqual(self.read_bytes(harness.ANALYTICS_NAME, first),
                         self.read_bytes(harness.ANALYTICS_NAME, second))
        # What the seed drives, the ad fills, comes out otherwise for some other seed: each
        # load fills with even odds, so four other seeds are most unlikely all to repeat
        # seed 11.
        fills = [harness.ad_fills(self.events(data)) for data, _ in runs]
        self.assertNotEqual(fills[0], [])
        self.assertTrue(any(other != fills[0] for other in fills[2:]), fills)


if __name__ == "__main__":
    harness.main()
