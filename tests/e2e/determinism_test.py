"""Runs with the same seed and length write the same files, byte for byte."""

import harness


class Determinism(harness.GameCase):
    def test_same_seed_same_files(self):
        first, second = self.folder("first"), self.folder("second")
        for data in (first, second):
            self.run_game("--seconds", 25, "--seed", 7, data=data)
        for name in (harness.ANALYTICS_NAME, harness.SAVE_NAME):
            with self.subTest(file=name):
                self.assertEqual(self.read_bytes(name, first), self.read_bytes(name, second))


if __name__ == "__main__":
    harness.main()
