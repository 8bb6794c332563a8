"""tap_plant aims at what is drawn: over an island full of grown oaks, each tap_plant N opens
plant N (the canopy boxes of the row in front used to take the taps meant for the rows behind)."""

import json

import harness


def oak_grove_save(level=10):
    """Oaks on every cell of island 0; a high player level, so upgrades raise no level popup."""
    cells = [(-6 + 3 * c, -6 + 3 * r) for r in range(5) for c in range(5)]
    state = {"Money": 10 ** 9, "Level": 40, "Exp": 0, "UnlockMap": 0, "UnlockTheme": 0,
             "TutorialViewed": True, "BattleTutorialViewed": True,
             "BattleTutorialInterstitialSkiped": True, "_musicSetting": True,
             "_soundSetting": True, "_vibrationSetting": True,
             "plantsPosition": [{"x": x, "y": 0, "z": z} for x, z in cells],
             "plantsRotation": [{"x": 0, "y": 0, "z": 0, "w": 1}] * len(cells),
             "plantsMap": [0] * len(cells), "plantsID": [1] * len(cells),
             "plantsInstanceID": [0] * len(cells), "plantsLevel": [level] * len(cells),
             "plantsLevelRange": [level // 10] * len(cells)}
    return json.dumps(state).encode(), len(cells)


class PlantTaps(harness.GameCase):
    def test_tap_plant_opens_that_plant_in_a_full_grove(self):
        save, count = oak_grove_save()
        self.write_bytes(harness.SAVE_NAME, save)
        # Each opened plant is upgraded once, so the levels tell which one opened.
        script = ["frames 5"]
        for n in range(count):
            script += ["tap_plant %d" % n, "wait 1", "tap btnUpgrade", "wait 0.3",
                       "dump %s" % self.folder("after%02d.json" % n),
                       "tap backPlantUpgradingHide", "wait 1.5"]
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(script) + "\n")
        self.run_game("--script", path)
        before = [10] * count
        for n in range(count):
            with open(self.folder("after%02d.json" % n), encoding="utf-8") as f:
                levels = [p["level"] for p in json.load(f)["plants"]]
            opened = [i for i in range(count) if levels[i] != before[i]]
            self.assertEqual(opened, [n], "tap_plant %d" % n)
            before = levels


if __name__ == "__main__":
    harness.main()
