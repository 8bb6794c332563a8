"""A returning player watches a rewarded video for auto-tap on an upgrade screen; closing the
ad early gives nothing."""

import json

import harness
from core_loop_test import prepared_save



def new_oak():
    """A new Oak's money per tap and per second, by the shipped plant table."""
    row = harness.read_table("Plants")["1"]["data"][0]
    return row["M_Tap"], row["M_s"]


class RewardedVideo(harness.GameCase):
    def play(self, script):
        self.write_bytes(harness.SAVE_NAME, prepared_save(plants=[(1, 0, 0, 0, 0)]))
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        self.run_game("--script", path, "--ads", "fill=1,video=2")

    def dump(self, name):
        with open(self.folder(name), encoding="utf-8") as f:
            return json.load(f)

    def open_offer(self):
        return ("frames 5\ntap_plant 0\nwait 1.5\ntap DisplayAutoTapPopup\nwait 0.5\n"
                "tap AutoTapClicked\nwait 0.5\n")

    def test_watched_video_taps_four_coins_a_second(self):
        self.play(self.open_offer() + "wait 2\ntap AdClose\nwait 1.2\ndump %s\nwait 3\ndump %s\n"
                  % (self.folder("a.json"), self.folder("b.json")))
        a, b = self.dump("a.json"), self.dump("b.json")
        # The offer of level 1 is 30 s of auto-tap, counted down from the closing of the video.
        self.assertAlmostEqual(a["boosts"]["autoTapRemaining"], 30 - 1.2, delta=0.02)
        gained = b["state"]["Money"] - a["state"]["Money"]
        # Three seconds, their ends clear of a landing coin or an income second: twelve coins
        # landing plus three income seconds.
        oak_tap, oak_income = new_oak()
        self.assertEqual(gained, 3 * 4 * oak_tap + 3 * oak_income)
        self.assertEqual([e["name"] for e in self.events()].count("buy_autotap"), 1)

    def test_closing_the_ad_early_gives_nothing(self):
        self.play(self.open_offer() + "wait 0.5\ntap AdClose\nwait 3\ndump %s\n"
                  % self.folder("a.json"))
        a = self.dump("a.json")
        # The screen counts auto-tap time down even when there is none (it may go below 0).
        self.assertLessEqual(a["boosts"]["autoTapRemaining"], 0)
        names = [e["name"] for e in self.events()]
        self.assertNotIn("buy_autotap", names)
        self.assertNotIn("videoads_rewardreceived", names)

    def test_same_script_same_analytics(self):
        outputs = []
        for run in ("x", "y"):
            self.data = self.folder("data-" + run)
            self.play(self.open_offer() + "wait 2\ntap AdClose\nwait 3\n")
            outputs.append(self.read_bytes(harness.ANALYTICS_NAME))
        self.assertEqual(outputs[0], outputs[1])


if __name__ == "__main__":
    harness.main()
