"""A returning player is offered what the grove earned while the game was closed or in the
background, by the wall clock that --now starts; without --now there is no wall clock."""

import json

import harness
from core_loop_test import prepared_save

NOW = 1767225600  # 2026-01-01 00:00:00 UTC
LAST_SEEN = "last-seen.json"


def oak_income():
    """A new Oak's money per second, by the shipped plant table."""
    return harness.read_table("Plants")["1"]["data"][0]["M_s"]


def away_earnings(seconds):
    """What a new Oak earns in `seconds` away, by the shipped tables (the offers table's share
    and cap are the same at every level)."""
    away = harness.read_table("Ads")["1"]
    return oak_income() * away["away_percent"] * min(seconds, away["away_hours"] * 3600) // 100


class WelcomeBack(harness.GameCase):
    def setUp(self):
        super().setUp()
        self.returning(None)

    def returning(self, folder, away=None):
        """A returning player with one new oak in `folder` (a scratch name; None: the default
        folder), last seen `away` seconds before NOW (None: no last-seen file)."""
        if folder is not None:
            self.data = self.folder(folder)
        self.write_bytes(harness.SAVE_NAME, prepared_save(plants=[(1, 0, 0, 0, 0)]))
        if away is not None:
            self.last_seen(away)

    def last_seen(self, seconds_before_now):
        self.write_bytes(LAST_SEEN, json.dumps({"lastSeen": NOW - seconds_before_now}).encode())

    def play(self, lines, *args, expect_exit=0):
        """Runs the script `lines` (each dump line names a file of the scratch folder) and
        returns the run and the dumps, by name."""
        names = [line.split()[1] for line in lines if line.startswith("dump ")]
        text = "\n".join("dump " + self.folder(line.split()[1]) if line.startswith("dump ")
                         else line for line in lines) + "\n"
        path = self.folder("script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        run = self.run_game("--script", path, *args, expect_exit=expect_exit)
        dumps = {}
        for name in names:
            with open(self.folder(name), encoding="utf-8") as f:
                dumps[name] = json.load(f)
        return run, dumps

    def collected(self):
        return [e["params"] for e in self.events() if e["name"] == "welcome_back"]

    def test_an_hour_away_is_offered_at_start_and_collected(self):
        self.last_seen(3600)
        run, d = self.play(["frames 2", "dump open", "tap CollectClicked", "dump after"],
                           "--now", NOW)
        self.assertEqual(run.error_lines(), [])
        self.assertEqual(d["open"]["popups"], ["welcomeBackPopup"])
        self.assertIn("CollectClicked", d["open"]["visible"])
        self.assertEqual(d["after"]["popups"], [])
        self.assertEqual(d["after"]["state"]["Money"] - d["open"]["state"]["Money"],
                         away_earnings(3600))
        money = d["after"]["state"]["Money"]
        self.assertEqual(self.collected(), [[["seconds_away", 3600], ["money", money],
                                             ["result", away_earnings(3600)], ["doubled", 0]]])
        # The quit save wrote when the game was last seen: --now plus the run's real time.
        seen = json.loads(self.read_bytes(LAST_SEEN))["lastSeen"]
        self.assertGreater(seen, NOW)
        self.assertLess(seen, NOW + 60)

    def test_double_it_plays_a_video_and_a_video_closed_early_collects_once(self):
        for watch, doubled in ((2.5, True), (0.5, False)):
            with self.subTest(watch=watch):
                self.returning("data-%s" % watch, away=3600)
                run, d = self.play(["wait 1", "dump open", "tap DoubleClicked",
                                    "wait %s" % watch, "tap AdClose", "frames 2", "dump after"],
                                   "--now", NOW, "--ads", "fill=1,video=2")
                self.assertEqual(d["after"]["popups"], [])
                gained = d["after"]["state"]["Money"] - d["open"]["state"]["Money"]
                reward = away_earnings(3600) * (2 if doubled else 1)
                # Besides the reward only whole income seconds came while the video played.
                self.assertEqual((gained - reward) % oak_income(), 0)
                self.assertLess(gained - reward, oak_income() * 5)
                params = dict(self.collected()[0])
                self.assertEqual((params["result"], params["doubled"]), (reward, int(doubled)))

    def test_the_background_counts_from_a_minute_and_up_to_the_cap(self):
        run, d = self.play(["frames 2", "dump start", "away 59", "frames 1", "dump glance",
                            "away -86400", "frames 1", "dump back", "away 100000", "frames 1",
                            "dump night", "tap CollectClicked", "dump after"], "--now", NOW)
        self.assertEqual(run.error_lines(), [])
        for name in ("start", "glance", "back"):
            self.assertEqual(d[name]["popups"], [], name)
        self.assertEqual(d["night"]["popups"], ["welcomeBackPopup"])
        # Eight hours count, however long the night.
        self.assertEqual(d["after"]["state"]["Money"] - d["night"]["state"]["Money"],
                         away_earnings(100000))
        self.assertEqual(dict(self.collected()[0])["seconds_away"], 100000)

    def test_absences_add_up_until_collected(self):
        # The popup of the absence before the start is still open when the next one ends.
        self.last_seen(3600)
        run, d = self.play(["frames 2", "dump first", "away 1800", "frames 1", "dump second",
                            "tap CollectClicked", "dump after", "away 600", "frames 1",
                            "tap CollectClicked"], "--now", NOW)
        self.assertEqual(run.error_lines(), [])
        for name in ("first", "second"):
            self.assertEqual(d[name]["popups"], ["welcomeBackPopup"], name)
        both = away_earnings(3600) + away_earnings(1800)
        self.assertEqual(d["after"]["state"]["Money"] - d["second"]["state"]["Money"], both)
        collected = [dict(params) for params in self.collected()]
        self.assertEqual([(c["seconds_away"], c["result"]) for c in collected],
                         [(5400, both), (600, away_earnings(600))])

    def test_happy_time_is_not_counted_while_away(self):
        # Happy time from a watched video is still running when the player comes back.
        run, d = self.play(["wait 1", "tap DisplaySpecialOfferMenu", "wait 0.5",
                            "tap HappyTimeClicked", "wait 2.5", "tap AdClose", "frames 2",
                            "dump boosted", "away 3600", "frames 1", "dump back",
                            "tap CollectClicked"], "--now", NOW, "--ads", "fill=1,video=2")
        self.assertEqual(run.error_lines(), [])
        self.assertIn("buy_happytime", [e["name"] for e in self.events()])
        for name in ("boosted", "back"):
            self.assertGreater(d[name]["boosts"]["happyTime"], 0, name)
        self.assertEqual(d["back"]["popups"], ["welcomeBackPopup"])
        params = dict(self.collected()[0])
        self.assertEqual((params["seconds_away"], params["result"]), (3600, away_earnings(3600)))

    def test_old_folder_first_then_a_reward_at_the_next_start(self):
        # A folder from before the last-seen file: nothing to offer, the file starts now.
        run, d = self.play(["frames 2", "dump first"], "--now", NOW)
        self.assertEqual(d["first"]["popups"], [])
        self.assertTrue(json.loads(self.read_bytes(LAST_SEEN))["lastSeen"] >= NOW)
        run, d = self.play(["frames 2", "dump second"], "--now", NOW + 7200)
        self.assertEqual(d["second"]["popups"], ["welcomeBackPopup"])

    def test_a_bad_file_gives_nothing_once_and_is_replaced(self):
        self.write_bytes(LAST_SEEN, b'{"lastSeen": "tuesday"}')
        run, d = self.play(["frames 2", "dump first", "wait 3.1"], "--now", NOW)
        self.assertEqual(d["first"]["popups"], [])
        errors = run.error_lines()
        self.assertEqual(len(errors), 1, run.stderr)
        self.assertIn("The last-seen time cannot be read", errors[0])
        self.assertGreaterEqual(json.loads(self.read_bytes(LAST_SEEN))["lastSeen"], NOW)

    def test_without_a_wall_clock_nothing_changes(self):
        self.last_seen(3600)
        before = self.read_bytes(LAST_SEEN)
        run, d = self.play(["frames 2", "dump first"])
        self.assertEqual(d["first"]["popups"], [])
        self.assertEqual(self.read_bytes(LAST_SEEN), before)
        run, _ = self.play(["away 3600"], expect_exit=2)
        self.assertIn("script:1: away needs the wall clock: give --now", run.stderr)
        run = self.run_game("--now", "yesterday", expect_exit=2)
        self.assertIn("--now: expected seconds since 1970", run.stderr)

    def test_same_clock_same_game(self):
        outputs = []
        for run in ("x", "y"):
            self.returning("data-" + run, away=3600)
            self.play(["wait 1", "tap CollectClicked", "wait 20", "away 7200", "frames 1",
                       "tap DoubleClicked", "wait 3", "away 600", "wait 1"],
                      "--now", NOW, "--ads", "fill=0.5,video=2", "--seed", "5")
            outputs.append([self.read_bytes(n) for n in
                            (harness.ANALYTICS_NAME, harness.SAVE_NAME, LAST_SEEN)])
        self.assertEqual(outputs[0], outputs[1])


if __name__ == "__main__":
    harness.main()
