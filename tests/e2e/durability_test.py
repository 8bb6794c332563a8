"""kill -9 in the middle of the saves of a save-heavy run of a returning player with many
plants, restarting on the same folder each time: after every kill the save (or else its backup)
must parse, hold every plant, and its money must never go backwards.

The kills are aimed at the saves: the data folder is watched (inotify) for the first write
of one of a run's first saves, and the game is killed a random moment later, within an aim that
starts at the time a save takes here (measured first) and follows the outcomes. Whether a kill
landed before the save's last step (the folder closed after its flush) is read from what the
folder saw before the game died; at least a quarter of the kills must, or the run tested too
little.

GROVE_KILLS sets the number of kills (default 40; `make soak` runs 1000). The figures are
printed at the end: kills, kills during a save, lost, corrupt, how often the backup was needed,
and the worst age of the kept save in game seconds (estimated from the money the game had shown
in its last dump)."""

import ctypes
import ctypes.util
import json
import os
import random
import select
import signal
import statistics
import struct
import subprocess
import time

import harness
from core_loop_test import prepared_save

KILLS = int(os.environ.get("GROVE_KILLS", "40"))
SEED = int(os.environ.get("GROVE_KILL_SEED", "7"))
# A grid of 961 plants of kind 1 on the first island: a save of about 240 KB, whose writing
# lasts long enough to be hit from outside even where the files live in memory.
PLANTS = [(1, 0, x, z, 0) for x in range(-30, 31, 2) for z in range(-30, 31, 2)]
DUMP_EVERY = 1.5  # game seconds between the dumps that tell how far the game had got
RUN_SECONDS = 3600
SAVES_AIMED_AT = 4  # each kill is aimed at one of the first saves of its run
HIT_SHARE = 1 / 4  # of the kills that must land during a save


class FolderWatch:
    """What happens to the names in one folder, from Linux's inotify: (mask, name) pairs, the
    folder itself named ""."""

    MODIFY, CLOSE_NOWRITE, ISDIR = 0x2, 0x10, 0x40000000

    def __init__(self, folder):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(
                self.fd, os.fsencode(folder), self.MODIFY | self.CLOSE_NOWRITE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def read(self, timeout):
        """The events reported so far, waiting up to `timeout` seconds for the first."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return []
        events = []
        try:
            data = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return []
        at = 0
        while at < len(data):
            _, mask, _, size = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + size].rstrip(b"\0").decode()
            events.append((mask, name))
            at += 16 + size
        return events

    def close(self):
        os.close(self.fd)


def save_writes(event):
    """A write to one of the save's files (the new text goes to a temporary file or the spare
    first; a start-up only reads them)."""
    mask, name = event
    return bool(mask & FolderWatch.MODIFY) and name.startswith(harness.SAVE_NAME)


def save_ends(event):
    """The last file call of a save: the folder is closed after its flush."""
    mask, name = event
    return bool(mask & FolderWatch.CLOSE_NOWRITE and mask & FolderWatch.ISDIR) and name == ""


class Saves:
    """Where each save begins (its first write) and whether it ended, in a list of events."""

    def __init__(self):
        self.events, self.begun, self.ended = [], [], []

    def add(self, event):
        """Adds an event; true when it begins a save."""
        self.events.append(event)
        if save_ends(event) and len(self.ended) < len(self.begun):
            self.ended.append(len(self.events) - 1)
        elif save_writes(event) and len(self.ended) == len(self.begun):
            self.begun.append(len(self.events) - 1)
            return True
        return False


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

    def test_kills_in_the_middle_of_saves_lose_nothing(self):
        rng = random.Random(SEED)
        self.write_bytes(harness.SAVE_NAME, prepared_save(plants=PLANTS))
        try:
            watch = FolderWatch(self.data)
        except (OSError, AttributeError) as e:
            self.skipTest("no inotify to watch the saves: %s" % e)
        self.addCleanup(watch.close)
        save_time = self.save_time()
        aim = save_time  # a kill comes up to this long after its save's first write
        dumps = [self.folder("dump-a.json"), self.folder("dump-b.json")]
        script = self.folder("script.txt")
        with open(script, "w") as f:
            for i in range(int(RUN_SECONDS / DUMP_EVERY)):
                f.write("wait %s\ndump %s\n" % (DUMP_EVERY, dumps[i % 2]))

        kills = hits = lost = corrupt = backup_used = 0
        worst_age = 0.0
        income = None
        last_money = json.loads(prepared_save(plants=PLANTS))["Money"]
        for kill in range(KILLS):
            for d in dumps:
                if os.path.exists(d):
                    os.remove(d)
            watch.read(0)  # what this test did to the folder since
            game = self.start(script)
            aimed_at = rng.randint(1, SAVES_AIMED_AT)
            delay = rng.uniform(0, aim)
            saves = Saves()
            deadline = time.monotonic() + 60
            while len(saves.begun) < aimed_at and time.monotonic() < deadline:
                for event in watch.read(1.0):
                    if saves.add(event) and len(saves.begun) == aimed_at:
                        break
            self.assertEqual(len(saves.begun), aimed_at, "kill %d: the game did not save" % kill)
            until = time.perf_counter() + delay
            while time.perf_counter() < until:
                pass
            os.kill(game.pid, signal.SIGKILL)  # at once: the game has not been waited for
            game.wait(timeout=60)
            kills += 1
            # The game is gone: all it did is reported.
            while True:
                more = watch.read(0)
                if not more:
                    break
                for event in more:
                    saves.add(event)
            hit = len(saves.ended) < aimed_at
            hits += hit
            # The aim follows the outcomes: wider after a hit, narrower after a miss, so that
            # about two kills in three land during a save wherever this runs.
            aim = min(aim * 1.1, 2 * save_time) if hit else aim * 0.8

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
        print("durability: kills %d, during a save %d (a save takes about %.0f us here, the aim "
              "ended at %.0f us), lost %d, corrupt %d, backup needed %d, worst age of the kept "
              "save %.1f game s" % (kills, hits, save_time * 1e6, aim * 1e6, lost, corrupt,
                                    backup_used, worst_age))
        self.assertGreaterEqual(hits, HIT_SHARE * kills,
                                "only %d of %d kills landed during a save" % (hits, kills))

    def save_time(self):
        """Wall seconds a save takes in this folder's file system: the median, over a run's
        first saves, from the save's first write to its last file call as the folder's watch saw
        them (an upper bound: the watch is read in batches)."""
        probe = self.folder("timing")
        os.makedirs(probe, exist_ok=True)
        with open(os.path.join(probe, harness.SAVE_NAME), "wb") as f:
            f.write(prepared_save(plants=PLANTS))
        watch = FolderWatch(probe)
        game = subprocess.Popen([harness.GAME, "--data-dir", probe, "--seconds", "60"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        saves, begun, took = Saves(), None, []
        deadline = time.monotonic() + 60
        while len(took) < 12 and time.monotonic() < deadline and game.poll() is None:
            for event in watch.read(0.5):
                now = time.perf_counter()
                if saves.add(event):
                    begun = now
                elif len(saves.ended) == len(saves.begun) and begun is not None:
                    took.append(now - begun)
                    begun = None
        game.kill()
        game.wait(timeout=60)
        watch.close()
        self.assertTrue(took, "no save was seen")
        return max(statistics.median(took), 20e-6)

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
