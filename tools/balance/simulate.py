#!/usr/bin/env python3
"""Play the content tables with a simple, sensible player and report the pacing.

Run from the repository root (after make_tables.py):

    python3 tools/balance/simulate.py            # the report quoted in content/tables/README.md
    python3 tools/balance/simulate.py --levels   # plus every user level of every profile
    python3 tools/balance/simulate.py --slots 8  # islands that hold 8 plants instead of 6

Reads content/tables/{Plants,Levels,Ads}.json, so it measures exactly what ships. Standard library
only and deterministic (no randomness). The simulated game follows the game's rules:

* every plant earns its M_s once per second; a tap on a plant's upgrade screen earns its M_Tap;
* an upgrade needs Money > UpgradeCost and gives the kind's Exp; at most one user level is gained
  per upgrade, leaving a level pays its Reward and the surplus experience carries over;
* the battle for island m needs the first user level whose Map_ID_open is m; it is won when the
  current level's Map_ID_open is above the unlocked island, and unlocks that island;
* only a plant at its top level can be sold, for its Sell_value;
* the tutorial: 1000 money, a free Oak at level 0 whose first upgrade is free, the Oak must reach
  level 10 (its second model), the free tutorial balloon, then an Oak is bought in the shop, then
  the battle lesson (the first battle) is fought.

The sensible player:

* spends its time on the upgrade screen of the plant it is upgrading and taps it at its profile's
  rate; every button press, screen change and purchase costs it a little time (constants below);
* saves for the newest kind it can pay for within SAVE_SECONDS of income (never an older kind
  than the newest it owns) when a spot is free, or, with every spot taken, to replace its weakest
  finished plant when the new tree out-earns it after CATCH_UP_LEVELS upgrades;
* otherwise picks, among "raise this plant by 1..LOOKAHEAD levels", the plan that finishes paying
  for itself soonest: (time to afford it) + (its cost / the income it adds), and takes the first
  step of it as soon as it can pay;
* fights each battle as soon as its level allows it; islands hold SLOTS_PER_ISLAND plants each.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLES = os.path.join(ROOT, "content", "tables")

SLOTS_PER_ISLAND = 6      # plants a player fits on one island
START_MONEY = 1000
LOOKAHEAD = 12            # levels an upgrade plan may look ahead (sees the next model's jump)
SAVE_SECONDS = 60         # the player saves up to a minute of income for a newer tree
CATCH_UP_LEVELS = 10      # a finished plant is sold for a tree that out-earns it 10 levels on
TUTORIAL_LESSONS = 15.0   # seconds of the income and tap lessons on the first upgrade screen
TUTORIAL_MAP = 25.0       # seconds of hints and popups between the upgrade lesson and the shop
BATTLE_SECONDS = 25.0     # a battle plays 20 s and the castle falls 5 s later; no tapping then
UPGRADE_SECONDS = 0.5     # a press on the upgrade button
RANGE_UP_SECONDS = 3.0    # a new model locks the upgrade button for 3 s
BUY_SECONDS = 4.0         # back to the map, tap a free spot, shop, buy
SWITCH_SECONDS = 2.0      # back to the map and into another plant's upgrade screen
HORIZON = 30 * 3600.0     # stop after 30 hours of play
TUTORIAL_TAPS = 3.0       # every profile taps during the tutorial's tap lesson

# name: (taps per second on the upgrade screen, seconds between balloons taken or None)
PROFILES = {
    "engaged": (3.0, 120.0),   # taps steadily, watches a balloon video every 2 minutes
    "casual": (1.0, 600.0),    # taps now and then, one balloon every 10 minutes
    "idle": (0.0, None),       # no taps after the tutorial, no videos
}
PHASES = [(0, 600), (600, 3600), (3600, 5 * 3600), (5 * 3600, HORIZON)]


def load():
    def read(name):
        with open(os.path.join(TABLES, name), encoding="utf-8") as f:
            return {int(k): v for k, v in json.load(f).items()}
    return read("Plants.json"), read("Levels.json"), read("Ads.json")


class Game:
    def __init__(self, plants, levels, ads, tap_rate, balloon_period):
        self.P, self.L, self.A = plants, levels, ads
        self.tap_rate, self.balloon_period = tap_rate, balloon_period
        self.t = 0.0
        self.money = float(START_MONEY)
        self.level, self.exp, self.unlock = 1, 0, 0
        self.plants = []            # [kind, level] per placed plant
        self.focus = None           # index of the plant whose upgrade screen is open
        self.next_balloon = balloon_period
        self.log_levels = {1: 0.0}
        self.log_islands = {}
        self.income_at_level = {}
        self.first_bought = {}
        self.upgrades = []          # (time, kind, level before, payback seconds)
        self.max_money = self.money
        self.max_income = 0
        self.balloons = 0
        self.finished = None
        self.slots_per_island = SLOTS_PER_ISLAND

    # ---- table helpers
    def row(self, kind, lv):
        return self.P[kind]["data"][lv]

    def top(self, kind):
        return self.P[kind]["Max_lv"] - 1

    def income(self):
        return sum(self.row(k, lv)["M_s"] for k, lv in self.plants)

    def tap_income(self):
        if not self.plants or self.tap_rate == 0:
            return 0.0
        if self.focus is not None:
            return self.tap_rate * self.row(*self.plants[self.focus])["M_Tap"]
        return self.tap_rate * max(self.row(k, lv)["M_Tap"] for k, lv in self.plants)

    def rate(self):
        return self.income() + self.tap_income()

    def slots(self):
        return self.slots_per_island * (self.unlock + 1)

    def need_level(self, island):
        return next((lv for lv in self.L if self.L[lv]["Map_ID_open"] == island), -1)

    # ---- time
    def advance(self, seconds, tapping=True):
        end = self.t + seconds
        while self.next_balloon is not None and self.next_balloon <= end:
            self.earn(self.next_balloon - self.t, tapping)
            self.money += self.A[self.level]["balloon"]
            self.balloons += 1
            self.next_balloon += self.balloon_period
        self.earn(end - self.t, tapping)

    def earn(self, seconds, tapping):
        self.money += seconds * (self.income() + (self.tap_income() if tapping else 0.0))
        self.t += seconds
        self.max_money = max(self.max_money, self.money)

    # ---- actions
    def gain_exp(self, amount):
        self.exp += amount
        row = self.L[self.level]
        if self.exp >= row["Exp"] and self.level < max(self.L):
            self.exp -= row["Exp"]
            self.money += row["Reward"]
            self.level += 1
            self.log_levels[self.level] = self.t
            self.income_at_level[self.level] = self.income()
            self.try_battle()

    def try_battle(self):
        need = self.need_level(self.unlock + 1)
        if need != -1 and self.level >= need:
            self.advance(BATTLE_SECONDS, tapping=False)
            if self.L[self.level]["Map_ID_open"] > self.unlock:
                self.unlock = self.L[self.level]["Map_ID_open"]
                for island in range(1, self.unlock + 1):
                    self.log_islands.setdefault(island, self.t)

    def upgrade(self, i, free=False):
        kind, lv = self.plants[i]
        cost = self.row(kind, lv)["UpgradeCost"]
        if not free:
            assert self.money > cost
            self.money -= cost
            gain = self.row(kind, lv + 1)["M_s"] - self.row(kind, lv)["M_s"]
            self.upgrades.append((self.t, kind, lv, cost / gain))
        self.plants[i][1] = lv + 1
        self.max_income = max(self.max_income, self.income())
        self.gain_exp(self.P[kind]["Exp"])

    def buy(self, kind):
        price = self.P[kind]["Price"]
        assert self.money >= price
        self.money -= price
        self.plants.append([kind, 0])
        self.first_bought.setdefault(kind, self.t)
        self.max_income = max(self.max_income, self.income())

    def sell(self, i):
        kind, lv = self.plants.pop(i)
        self.money += self.row(kind, lv)["Sell_value"]

    def act(self, action):
        if action[0] == "up":
            i = action[1]
            if self.focus != i:
                self.advance(SWITCH_SECONDS, tapping=False)
                self.focus = i
            self.upgrade(i)
            kind, lv = self.plants[i]
            ranged = lv % self.P[kind]["Range_lv"] == 0
            self.advance(RANGE_UP_SECONDS if ranged else UPGRADE_SECONDS, tapping=False)
            return
        self.focus = None
        if action[0] == "replace":
            self.sell(action[1])
        self.buy(action[-1])
        self.advance(BUY_SECONDS, tapping=False)

    # ---- the player's choice
    def wanted_tree(self, stuck=False):
        """The tree the player saves for, as (money needed, action), or None. With stuck (no
        upgrade left at all) it saves for the next kind however long that takes."""
        newest = max((k for k, _ in self.plants), default=1)
        free = len(self.plants) < self.slots()
        done = [i for i, (k, lv) in enumerate(self.plants) if lv == self.top(k)]
        if not free and not done:
            return None
        reach = float("inf") if stuck else self.money + SAVE_SECONDS * self.rate()
        kinds = [k for k in self.P if k >= newest and self.P[k]["Price"] <= reach]
        if not free:
            weakest = min(done, key=lambda i: self.row(*self.plants[i])["M_s"])
            lost = self.row(*self.plants[weakest])["M_s"]
            kinds = [k for k in kinds if k > self.plants[weakest][0] and
                     (stuck or self.row(k, min(CATCH_UP_LEVELS, self.top(k)))["M_s"] >= lost)]
        if not kinds:
            return None
        kind = min(kinds) if stuck else max(kinds)
        if free:
            return (self.P[kind]["Price"], ("buy", kind))
        refund = self.row(*self.plants[weakest])["Sell_value"]
        return (max(0, self.P[kind]["Price"] - refund), ("replace", weakest, kind))

    def upgrade_plans(self):
        """Yield (first step cost, total cost, extra income, action)."""
        for i, (kind, lv) in enumerate(self.plants):
            total, base = 0, self.row(kind, lv)["M_s"]
            for j in range(lv, min(self.top(kind), lv + LOOKAHEAD)):
                total += self.row(kind, j)["UpgradeCost"] + 1
                gain = self.row(kind, j + 1)["M_s"] - base
                yield (self.row(kind, lv)["UpgradeCost"] + 1, total, gain, ("up", i))

    def choose(self):
        """(money needed for the next step, action), or None when nothing is left to do."""
        tree = self.wanted_tree()
        if tree is not None:
            return tree
        rate = max(self.rate(), 1e-9)
        best = None
        for first, total, gain, action in self.upgrade_plans():
            score = max(0.0, total - self.money) / rate + total / gain
            if best is None or score < best[0]:
                best = (score, first, action)
        return best[1:] if best else self.wanted_tree(stuck=True)

    # ---- the tutorial, then free play
    def tutorial(self):
        saved, self.tap_rate = self.tap_rate, TUTORIAL_TAPS
        self.plants.append([1, 0])
        self.first_bought[1] = 0.0
        self.focus = 0
        self.upgrade(0, free=True)
        self.advance(TUTORIAL_LESSONS)
        while self.plants[0][1] < 10:
            cost = self.row(1, self.plants[0][1])["UpgradeCost"]
            if self.money > cost:
                self.act(("up", 0))
            else:
                self.advance((cost + 1 - self.money) / self.rate())
        self.tutorial_oak_done = self.t
        self.focus = None
        self.advance(TUTORIAL_MAP, tapping=False)
        self.money += self.A[self.level]["balloon"]       # the tutorial's free balloon
        price = self.P[1]["Price"]
        if self.money < price:
            self.advance((price - self.money) / max(1, self.income()), tapping=False)
        self.buy(1)
        self.tutorial_end = self.t
        self.tap_rate = saved
        self.tutorial_battle_level = self.level
        self.tutorial_battle_won = self.L[self.level]["Map_ID_open"] > self.unlock
        self.advance(BATTLE_SECONDS, tapping=False)
        if self.tutorial_battle_won:
            self.unlock = self.L[self.level]["Map_ID_open"]
            self.log_islands[self.unlock] = self.t

    def play(self, horizon=HORIZON):
        self.tutorial()
        self.try_battle()
        while self.t < horizon:
            best = self.choose()
            if best is None:
                self.finished = self.t     # every spot holds a finished Baobab
                break
            first, action = best
            if self.money >= first:
                self.act(action)
                continue
            wait = (first - self.money) / max(self.rate(), 1e-9)
            if self.next_balloon is not None:
                wait = min(wait, max(0.0, self.next_balloon - self.t) + 1e-6)
            self.advance(max(wait, 0.01))
        return self


def fmt(seconds):
    if seconds is None:
        return "-"
    seconds = int(round(seconds))
    h, rem = divmod(seconds, 3600)
    m, s = divmod(rem, 60)
    return f"{h}h{m:02d}m" if h else f"{m}m{s:02d}s"


def table(head, rows):
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(str(c) for c in r) + " |")
    print()


def quantile(values, f):
    values = sorted(values)
    return values[int(f * (len(values) - 1))] if values else 0


def kinds_report(plants):
    print("Plant kinds (payback = UpgradeCost / income the upgrade adds):")
    rows = []
    for kind, p in plants.items():
        d = p["data"]
        plain = [d[lv]["UpgradeCost"] / (d[lv + 1]["M_s"] - d[lv]["M_s"])
                 for lv in range(len(d) - 1) if (lv + 1) % p["Range_lv"]]
        evolve = [d[lv]["UpgradeCost"] / (d[lv + 1]["M_s"] - d[lv]["M_s"])
                  for lv in range(len(d) - 1) if (lv + 1) % p["Range_lv"] == 0]
        invested = p["Price"] + sum(r["UpgradeCost"] for r in d)
        rows.append([f"{kind} {p['name']}", f"{p['Price']:,}", p["Exp"], p["Max_lv"],
                     f"{d[0]['M_s']:,} -> {d[-1]['M_s']:,}", f"{d[0]['M_Tap']:,} -> {d[-1]['M_Tap']:,}",
                     f"{d[0]['UpgradeCost']:,} -> {d[-2]['UpgradeCost']:,}",
                     f"{fmt(min(plain))} - {fmt(max(plain))}", f"{fmt(min(evolve))} - {fmt(max(evolve))}",
                     f"{invested:,}", f"{d[-1]['Sell_value']:,}"])
    table(["kind", "price", "exp", "levels", "M_s", "M_Tap", "upgrade cost", "payback",
           "payback (new model)", "all costs", "sell at top"], rows)


def main(argv):
    plants, levels, ads = load()
    slots = int(argv[argv.index("--slots") + 1]) if "--slots" in argv else SLOTS_PER_ISLAND
    kinds_report(plants)
    games = {}
    for name, (tap, balloon) in PROFILES.items():
        games[name] = Game(plants, levels, ads, tap, balloon)
        games[name].slots_per_island = slots
        games[name].play()
    print(f"Simulated with {slots} plants per island.\n")
    g = games["engaged"]

    print(f"Tutorial (every profile): the Oak reaches level 10 at {fmt(g.tutorial_oak_done)}, the "
          f"shop Oak is bought at {fmt(g.tutorial_end)}, the battle lesson is fought at user level "
          f"{g.tutorial_battle_level} and {'won' if g.tutorial_battle_won else 'lost'}.\n")

    print("Island unlocks (play time from the first plant appearing):")
    table(["island", "user level"] + list(games),
          [[i, g.need_level(i)] + [fmt(x.log_islands.get(i)) for x in games.values()]
           for i in range(1, 5)])

    print("User levels reached:")
    marks = sorted(levels) if "--levels" in argv else [2, 5, 10, 16, 20, 25, 30, 32, 35, 40]
    table(["level"] + list(games),
          [[lv] + [fmt(x.log_levels.get(lv)) for x in games.values()] for lv in marks])

    print("New kinds, first bought at:")
    table(["profile"] + [plants[k]["name"] for k in plants],
          [[name] + [fmt(x.first_bought.get(k)) for k in plants] for name, x in games.items()])

    print("Engaged player, upgrades taken by phase:")
    rows = []
    for lo, hi in PHASES:
        pb = [p for t, _, _, p in g.upgrades if lo <= t < hi]
        span = (min(hi, g.finished or HORIZON) - lo) / 60
        rows.append([f"{fmt(lo)} - {fmt(min(hi, g.finished or HORIZON))}", len(pb),
                     f"{len(pb) / span:.1f}" if span > 0 else "-",
                     fmt(quantile(pb, 0.1)), fmt(quantile(pb, 0.5)), fmt(quantile(pb, 0.9))])
    table(["phase", "upgrades", "per minute", "payback 10%", "median", "90%"], rows)

    print("Engaged player: income when a level is reached, and the money offers in seconds of it:")
    rows = []
    for lv in [2, 3, 5, 10, 16, 20, 25, 32, 35, 40]:
        if lv not in g.income_at_level:
            continue
        inc = max(1, g.income_at_level[lv])
        rows.append([lv, fmt(g.log_levels[lv]), f"{inc:,}", f"{levels[lv - 1]['Reward']:,}",
                     f"{levels[lv - 1]['Reward'] / inc:.0f}", f"{ads[lv]['balloon']:,}",
                     f"{ads[lv]['balloon'] / inc:.0f}", f"{ads[lv]['random']:,}",
                     f"{ads[lv]['random'] / inc:.0f}", ads[lv]["autotap"], ads[lv]["happytime"]])
    table(["level", "reached", "income/s", "reward got", "s", "balloon", "s", "random", "s",
           "autotap s", "happy s"], rows)

    print("Totals:")
    rows = []
    for name, x in games.items():
        rows.append([name, len(x.upgrades), x.level, f"{x.exp:,}", x.unlock, len(x.plants),
                     fmt(x.finished), f"{x.max_income:,}", f"{2 * x.max_income:,}",
                     f"{int(x.max_money):,}", x.balloons])
    table(["profile", "upgrades", "final level", "exp in it", "island", "plants",
           "all Baobabs finished", "top income/s", "with happy time", "most money held",
           "balloons"], rows)

    largest = max(max(v for r in p["data"] for v in r.values()) for p in plants.values())
    largest = max(largest, *(p["Price"] for p in plants.values()),
                  *(v for r in list(levels.values()) + list(ads.values()) for v in r.values()))
    print(f"Largest single table value: {largest:,}; int32 limit 2,147,483,647.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
