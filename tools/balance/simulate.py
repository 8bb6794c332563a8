#!/usr/bin/env python3
"""Play the content tables with a simple, sensible player and report the pacing.

Run from the repository root (after make_tables.py):

    python3 tools/balance/simulate.py            # all player profiles, summary tables
    python3 tools/balance/simulate.py --levels   # also the per-level timeline of each profile

Reads content/tables/{Plants,Levels,Ads}.json, so it measures exactly what ships. Standard library
only, deterministic (no randomness). The simulated game follows the game's rules:

* a plant earns M_s every second; a tap on its upgrade screen earns M_Tap;
* an upgrade needs Money > UpgradeCost, gives the kind's Exp; at most one user level per upgrade,
  leaving a level pays its Reward and the surplus experience carries over;
* a battle is won when the current level's Map_ID_open is above the unlocked island, and then
  unlocks that island; the mini battle button shows once the level reaches the first level that
  opens the next island;
* only a plant at its top level can be sold, for its Sell_value;
* the tutorial: 1000 money, a free Oak at level 0, a free first upgrade, the Oak must reach
  level 10 (its second model), a free balloon reward, then an Oak is bought in the shop.

What the player does (the "sensible player"): it looks at every plan it could follow -- raise one
plant by 1..12 levels, buy a kind and raise it by 0..12 levels, or (when every spot is taken) sell
a finished plant and put a new kind in its place -- and picks the plan that finishes paying for
itself soonest: (time to afford it) + (cost / extra income). It then takes the first step of that
plan as soon as it can pay for it. Islands hold SLOTS_PER_ISLAND plants each.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLES = os.path.join(ROOT, "content", "tables")

SLOTS_PER_ISLAND = 6      # plants a player fits on one island
START_MONEY = 1000
LOOKAHEAD = 12            # levels an upgrade plan may look ahead
SAVE_SECONDS = 60         # the player saves up to a minute of income for a newer tree
CATCH_UP_LEVELS = 10      # a finished plant is sold for a tree that out-earns it 10 levels on
TUTORIAL_OVERHEAD = 25.0  # seconds of hints and popups between the first lesson and the shop
BATTLE_SECONDS = 25.0     # a battle plays 20 s, the castle falls 5 s later; no tapping meanwhile
HORIZON = 30 * 3600.0     # stop after 30 hours of play
UPGRADE_SECONDS = 0.5     # a press on the upgrade button
RANGE_UP_SECONDS = 3.0    # a new model: the upgrade button is locked for 3 s
BUY_SECONDS = 4.0         # back to the map, tap a free spot, shop, buy
SWITCH_SECONDS = 2.0      # back to the map and into another plant's upgrade screen

# name: (taps per second while playing, seconds between rewarded balloons or None, gift period)
PROFILES = {
    "engaged": (3.0, 120.0, None),   # taps steadily, takes a balloon every 2 minutes
    "casual": (1.0, 600.0, None),    # taps now and then, one balloon every 10 minutes
    "idle": (0.0, None, None),       # never taps after the tutorial, watches no video
}


def load():
    def read(name):
        with open(os.path.join(TABLES, name), encoding="utf-8") as f:
            return json.load(f)
    plants = {int(k): v for k, v in read("Plants.json").items()}
    levels = {int(k): v for k, v in read("Levels.json").items()}
    ads = {int(k): v for k, v in read("Ads.json").items()}
    return plants, levels, ads


class Game:
    def __init__(self, plants, levels, ads, tap_rate, balloon_period):
        self.P, self.L, self.A = plants, levels, ads
        self.tap_rate, self.balloon_period = tap_rate, balloon_period
        self.t = 0.0
        self.money = float(START_MONEY)
        self.level, self.exp, self.unlock = 1, 0, 0
        self.plants = []            # [kind, level]
        self.pending_levels = 0     # level-ups earned but not yet checked (one per upgrade)
        self.next_balloon = balloon_period if balloon_period else None
        self.log_levels = {1: 0.0}
        self.log_islands = {0: 0.0}
        self.income_at_level = {}
        self.max_money = self.money
        self.upgrades = 0
        self.paybacks = []          # (kind, level, payback seconds) of each upgrade taken
        self.ads_seen = 0
        self.focus = None           # the plant whose upgrade screen is open
        self.finished = None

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
        return SLOTS_PER_ISLAND * (self.unlock + 1)

    def need_level(self, island):
        for lv in sorted(self.L):
            if self.L[lv]["Map_ID_open"] == island:
                return lv
        return -1

    # ---- time
    def advance(self, seconds, tapping=True):
        end = self.t + seconds
        while self.next_balloon is not None and self.next_balloon <= end:
            self.money += (self.next_balloon - self.t) * (self.income() +
                                                          (self.tap_income() if tapping else 0))
            self.t = self.next_balloon
            self.money += self.A[self.level]["balloon"]
            self.ads_seen += 1
            self.next_balloon += self.balloon_period
        self.money += (end - self.t) * (self.income() + (self.tap_income() if tapping else 0))
        self.t = end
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
        if need != -1 and self.level >= need and self.L[self.level]["Map_ID_open"] > self.unlock:
            self.advance(BATTLE_SECONDS, tapping=False)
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
            self.paybacks.append((kind, lv, cost / gain))
        self.plants[i][1] = lv + 1
        self.upgrades += 1
        self.gain_exp(self.P[kind]["Exp"])

    def buy(self, kind):
        price = self.P[kind]["Price"]
        assert self.money >= price
        self.money -= price
        self.plants.append([kind, 0])

    def sell(self, i):
        kind, lv = self.plants.pop(i)
        self.money += self.row(kind, lv)["Sell_value"]

    # ---- the player's choice
    def wanted_tree(self, stuck=False):
        """The tree the player saves for, as (money needed, action), or None.

        It is the newest kind the player can pay for within SAVE_SECONDS of income, and never
        older than the newest kind it already owns. A free spot takes it; with every spot taken,
        the weakest finished (top level) plant is sold to make room for it, if the new tree
        out-earns it after CATCH_UP_LEVELS upgrades. When no upgrade is left at all (stuck),
        the player saves for the next kind however long that takes."""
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
        """Yield (first step cost, total cost, extra income, action): raise one plant by 1 to
        LOOKAHEAD levels (looking ahead lets the player see the jump of the next model)."""
        for i, (kind, lv) in enumerate(self.plants):
            total, base = 0, self.row(kind, lv)["M_s"]
            for j in range(lv, min(self.top(kind), lv + LOOKAHEAD)):
                total += self.row(kind, j)["UpgradeCost"] + 1
                gain = self.row(kind, j + 1)["M_s"] - base
                yield (self.row(kind, lv)["UpgradeCost"] + 1, total, gain, ("up", i))

    def choose(self):
        """(money needed for the next step, action), or None when nothing is left to do.

        A tree worth saving for comes first; otherwise the upgrade plan that pays for itself
        soonest: time to afford it plus its cost over its extra income."""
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

    def act(self, action):
        if action[0] == "up":
            i = action[1]
            if self.focus != i:
                self.advance(SWITCH_SECONDS, tapping=False)
                self.focus = i
            self.upgrade(i)
            ranged = self.plants[i][1] % self.P[self.plants[i][0]]["Range_lv"] == 0
            self.advance(RANGE_UP_SECONDS if ranged else UPGRADE_SECONDS, tapping=False)
        else:
            self.focus = None
            if action[0] == "replace":
                self.sell(action[1])
                self.buy(action[2])
            else:
                self.buy(action[1])
            self.advance(BUY_SECONDS, tapping=False)

    # ---- the tutorial, then free play
    def tutorial(self, tap_rate):
        self.plants.append([1, 0])
        self.focus = 0
        self.upgrade(0, free=True)
        saved, self.tap_rate = self.tap_rate, tap_rate
        while self.plants[0][1] < 10:
            cost = self.row(1, self.plants[0][1])["UpgradeCost"]
            if self.money > cost:
                self.upgrade(0)
            else:
                self.advance(max(1.0, (cost + 1 - self.money) / self.rate()))
        self.tutorial_oak_done = self.t
        self.focus = None
        self.advance(TUTORIAL_OVERHEAD, tapping=False)
        self.money += self.A[self.level]["balloon"]        # the free tutorial balloon
        price = self.P[1]["Price"]
        while self.money < price:
            self.advance(1.0, tapping=False)
        self.buy(1)
        self.tutorial_end = self.t
        self.tap_rate = saved
        self.tutorial_battle_level = self.level

    def play(self, horizon=HORIZON):
        self.tutorial(tap_rate=3.0)
        # the battle lesson: the first battle is fought right after the tutorial
        self.tutorial_battle_won = self.L[self.level]["Map_ID_open"] > self.unlock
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


def main(argv):
    plants, levels, ads = load()
    games = {}
    for name, (tap, balloon, _) in PROFILES.items():
        games[name] = Game(plants, levels, ads, tap, balloon).play()

    g = games["engaged"]
    print(f"tutorial: Oak at level 10 after {fmt(g.tutorial_oak_done)}, second Oak bought at "
          f"{fmt(g.tutorial_end)}, user level {g.tutorial_battle_level} at the battle lesson "
          f"({'won' if g.tutorial_battle_won else 'lost'})")
    print()
    print("island unlock times (from the first plant appearing):")
    print("| island | level needed | " + " | ".join(games) + " |")
    print("|---|---|" + "---|" * len(games))
    for island in range(1, 5):
        need = g.need_level(island)
        cells = [fmt(x.log_islands.get(island)) for x in games.values()]
        print(f"| {island} | {need} | " + " | ".join(cells) + " |")
    print()
    print("user levels reached:")
    print("| level | " + " | ".join(games) + " |")
    print("|---|" + "---|" * len(games))
    for lv in (2, 5, 10, 15, 20, 25, 30, 35, 40):
        print(f"| {lv} | " + " | ".join(fmt(x.log_levels.get(lv)) for x in games.values()) + " |")
    print()
    for name, x in games.items():
        pb = sorted(p for _, _, p in x.paybacks)
        q = lambda f: pb[int(f * (len(pb) - 1))] if pb else 0
        print(f"{name}: {x.upgrades} upgrades, final level {x.level}, island {x.unlock}, "
              f"{len(x.plants)} plants, income {x.income()}/s, most money held "
              f"{int(x.max_money):,}, {x.ads_seen} balloons, upgrade payback "
              f"median {q(0.5):.0f}s (10%-90%: {q(0.1):.0f}-{q(0.9):.0f}s)")
    print()
    print("engaged player: income when reaching a level, and the offers in seconds of it:")
    print("| level | reached | income/s | reward s | balloon s | random s |")
    print("|---|---|---|---|---|---|")
    for lv in sorted(g.income_at_level):
        inc = max(1, g.income_at_level[lv] + g.tap_income() * 0)
        row, ad = levels[lv - 1], ads[lv]
        if lv % 5 == 0 or lv <= 4 or "--levels" in argv:
            print(f"| {lv} | {fmt(g.log_levels[lv])} | {g.income_at_level[lv]} | "
                  f"{row['Reward'] / inc:.0f} | {ad['balloon'] / inc:.0f} | "
                  f"{ad['random'] / inc:.0f} |")
    if "--levels" in argv:
        for name, x in games.items():
            print(name, {lv: fmt(t) for lv, t in x.log_levels.items()})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
