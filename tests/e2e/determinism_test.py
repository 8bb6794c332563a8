"""Runs with the same seed and length write the same files, byte for byte; another seed draws
other ad fills."""

import harness


class Determinism(harness.GameCase):
    def run_seed(self, seed, name):
        data = self.folder(name)
        self.run_game("--seconds", 25, "--seed", seed, *harness.PARTIAL_FILL, data=data)
        return data

    def test_same_seed_same_files(self):
        first, second = self.run_seed(7, "first"), self.run_seed(7, "second")
        for name in (harness.ANALYTICS_NAME, harness.SAVE_NAME):
            with self.subTest(file=name):
                self.assertEqual(self.read_bytes(name, first), self.read_bytes(name, second))
        self.assertNotEqual(harness.ad_fills(self.events(first)), [])  # the seed was drawn

    def test_other_seeds_draw_other_ad_fills(self):
        # Each load fills or not with even odds, so four other seeds are most unlikely all to
        # repeat seed 7.
        fills = {seed: harness.ad_fills(self.events(self.run_seed(seed, "seed-%d" % seed)))
                 for seed in (7, 8, 9, 10, 11)}
        self.assertTrue(any(fills[seed] != fills[7] for seed in (8, 9, 10, 11)), fills)


if __name__ == "__main__":
    harness.main()
