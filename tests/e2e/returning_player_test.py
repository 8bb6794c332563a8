"""A later launch on the same data folder picks the saved game up again."""

import json
import os

import harness


def plant_row(kind, level):
    """Name and money per second of a plant, from the content table the game reads."""
    with open(os.path.join(harness.CONTENT, "tables", "Plants.json"), encoding="utf-8") as f:
        entry = json.load(f)[str(kind)]
    return entry["name"], next(r["M_s"] for r in entry["data"] if r["Level"] == level)


def rounded(value):
    """`value` with every float rounded, for comparing saved positions and rotations."""
    if isinstance(value, float):
        return round(value, 5)
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


class ReturningPlayer(harness.GameCase):
    def test_second_launch_restores_the_first_one(self):
        self.run_game("--seconds", 4)
        first = self.read_bytes(harness.SAVE_NAME)
        # A new game still in its introduction: the starting values, written out by hand.
        self.assertTrue(harness.same_json(self.save_pairs(), harness.NEW_GAME), first)

        run = self.run_game("--seconds", 4)
        self.assertNotIn("Game save not found", run.stderr)
        self.assertEqual(run.error_lines(), [])
        # Nothing happens without a player, so the state written back is the one read.
        self.assertEqual(self.read_bytes(harness.SAVE_NAME), first)

    def test_progress_and_plants_survive(self):
        saved = dict(harness.NEW_GAME)
        saved.update({
            "Money": 54321, "Level": 4, "Exp": 17, "UnlockMap": 1, "TutorialViewed": True,
            "BattleTutorialViewed": True, "_musicSetting": False, "_vibrationSetting": False,
            # A plant of kind 2 at level 12, second model, on island 1.
            "plantsPosition": [{"x": 3.0, "y": 0.0, "z": -3.0}],
            "plantsRotation": [{"x": 0.0, "y": 0.7071068, "z": 0.0, "w": 0.7071068}],
            "plantsMap": [1], "plantsID": [2], "plantsInstanceID": [999999],
            "plantsLevel": [12], "plantsLevelRange": [1],
        })
        self.write_bytes(harness.SAVE_NAME, json.dumps(saved).encode())

        run = self.run_game("--seconds", 4, "--report")
        self.assertEqual(run.error_lines(), [])
        name, per_second = plant_row(2, 12)
        self.assertIn("%s level 12 on island 1, %d/s" % (name, per_second), run.stdout)

        after = self.save()
        # The plant's first frame starts its clock, so 4 s of play complete three income
        # seconds; the quit at the run's end saved all of them.
        self.assertEqual(after["Money"], saved["Money"] + 3 * per_second)
        self.assertIn("money:   54K (%d)" % (saved["Money"] + 3 * per_second), run.stdout)
        self.assertNotEqual(after["plantsInstanceID"], saved["plantsInstanceID"])
        for member in ("Money", "plantsInstanceID"):
            del after[member], saved[member]
        self.assertEqual(rounded(after), rounded(saved))

        launch = next(e for e in self.events() if e["name"] == "game_launch")
        self.assertEqual(launch["params"], [["levelmain", 4], ["idmap", 1], ["idtheme", 0]])


if __name__ == "__main__":
    harness.main()
