"""First launch on an empty data folder: a new game, its save file and its first events."""

import harness


class NewGame(harness.GameCase):
    def test_ten_seconds_on_an_empty_folder(self):
        run = self.run_game("--seconds", 10)

        with open(self.path(harness.LOG_NAME), encoding="utf-8") as f:
            self.assertIn("INFO: Game save not found, starting a new game!\n", f.read())
        self.assertEqual(run.error_lines(), [])

        pairs = self.save_pairs()
        self.assertTrue(harness.same_json(pairs, harness.NEW_GAME), pairs)

        events = self.events()
        names = [e["name"] for e in events]
        self.assertLess(names.index("game_launch"), names.index("game_start"), names)
        where = [["levelmain", 1], ["idmap", 0], ["idtheme", 0]]
        self.assertEqual(events[names.index("game_launch")]["params"], where)
        self.assertIn("Intro", names)  # the tutorial starts on a new game
        engagements = [e for e in events if e["name"] == "game_engagement"]
        self.assertEqual(len(engagements), 1, names)
        # Ten seconds after the game's start (the loading level comes before it).
        launch = events[names.index("game_launch")]["time"]
        self.assertAlmostEqual(engagements[0]["time"] - launch, 10, places=4)
        self.assertEqual(engagements[0]["params"], [["levelmain", 1]])


if __name__ == "__main__":
    harness.main()
