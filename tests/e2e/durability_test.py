"""kill -9 at random moments of a save-heavy run of a returning player with many plants,
restarting on the same folder each time: after every kill the save (or else its backup) must
parse, hold every plant, and its money must never go backwards.

GROVE_KILLS sets the number of kills (default 40; `make soak` runs 1000). The figures are
printed at the end: kills, lost, corrupt, how often the backup was needed, and the worst age of
the kept save in game seconds (estimated from the money the game had shown in its last dump)."""

import json
import os
import random
import signal
import subprocess
import time

import harness
from core_loop_test import prepared_save

KILLS = int(os.environ.get("GROVE_KILLS", "40"))
SEED = int(os.environ.get("GROVE_KILL_SEED", "7"))
# A grid of plants of kind 1 on the first island.
PLANTS = [(1, 0, x, z, 0) for x in range(-9, 10, 3) for z in range(-9, 10, 3)]
DUMP_EVERY = 0.5  # game seconds between the dumps that tell how far the game had got
RUN_SECONDS = 3600


def load_json(path):
    try:
        with open(path, "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None


def whole_save(state):
    """True when `state` is a game state holding every plant."""
    if not isinstance(state, dict) or not isinstance(state.get("Money"), int):
        return False
    lists = ("plantsPosition", "plantsRotation", "plantsMap", "plantsID", "plantsInstanceID",
             "plantsLevel", "plantsLevelRange")
    return all(isinstance(state.get(k), list) and len(state[k]) == len(PLANTS) for k in lists)


class Durability(harness.GameCase):
    def start(self, script):
        argv = [harness.GAME, "--data-dir", self.data, "--content", harness.CONTENT,
                "--script", script]
        return subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_kills_at_random_moments_lose_nothing(self):
        rng = random.Random(SEED)
        self.write_bytes(harness.SAVE_NAME, prepared_save(plants=PLANTS))
        dumps = [self.folder("dump-a.json"), self.folder("dump-b.json")]
        script = self.folder("script.txt")
        with open(script, "w") as f:
            for i in range(int(RUN_SECONDS / DUMP_EVERY)):
                f.write("wait %s\ndump %s\n" % (DUMP_EVERY, dumps[i % 2]))

        kills = lost = corrupt = backup_used = 0
        worst_age = 0.0
        income = None
        last_money = json.loads(prepared_save(plants=PLANTS))["Money"]
        for kill in range(KILLS):
            for d in dumps:
                if os.path.exists(d):
                    os.remove(d)
            game = self.start(script)
            # From early start-up to several saves in.
            time.sleep(rng.uniform(0.02, 0.6))
            game.send_signal(signal.SIGKILL)
            game.wait(timeout=60)
            kills += 1

            main = load_json(self.path(harness.SAVE_NAME))
            kept = main
            if not whole_save(main):
                backup_used += 1
                kept = load_json(self.path(harness.SAVE_NAME + ".bak"))
            if not whole_save(kept):
                corrupt += 1
                self.fail("kill %d: neither the save nor its backup holds the game:\n%r"
                          % (kill, main))
            if kept["Money"] < last_money:
                lost += 1
                self.fail("kill %d: money went back from %d to %d"
                          % (kill, last_money, kept["Money"]))

            seen = [s for s in (load_json(d) for d in dumps) if s and s.get("state")]
            if seen:
                shown = max(seen, key=lambda s: s["time"])
                if income is None and shown["time"] > 2:
                    income = self.income_per_second()
                if income:
                    age = (shown["state"]["Money"] - kept["Money"]) / income + DUMP_EVERY
                    worst_age = max(worst_age, age)
            last_money = kept["Money"]

        # The next start cleans what the kills left and plays on from the kept save.
        run = self.run_game("--seconds", 1)
        self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME + ".tmp")), run.describe())
        self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME + ".bak.tmp")))
        self.assertGreaterEqual(self.save()["Money"], last_money)
        print("durability: kills %d, lost %d, corrupt %d, backup needed %d, worst age of the "
              "kept save %.1f game s" % (kills, lost, corrupt, backup_used, worst_age))

    def income_per_second(self):
        """Money per game second of the prepared plants, from one run's two dumps."""
        probe = self.folder("probe")
        os.makedirs(probe, exist_ok=True)
        with open(os.path.join(probe, harness.SAVE_NAME), "wb") as f:
            f.write(prepared_save(plants=PLANTS))
        script = self.folder("probe.txt")
        first, second = self.folder("probe-1.json"), self.folder("probe-2.json")
        with open(script, "w") as f:
            f.write("wait 1\ndump %s\nwait 10\ndump %s\n" % (first, second))
        self.run_game("--script", script, data=probe)
        a, b = load_json(first), load_json(second)
        return (b["state"]["Money"] - a["state"]["Money"]) / 10.0


if __name__ == "__main__":
    harness.main()
