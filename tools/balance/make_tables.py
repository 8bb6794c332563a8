#!/usr/bin/env python3
"""Generate the three content tables of Grove Isles from a handful of balancing knobs.

Run from the repository root:

    python3 tools/balance/make_tables.py          # rewrites content/tables/*.json
    python3 tools/balance/make_tables.py --check  # exit 1 if the files on disk differ

Standard library only. The output is deterministic (no randomness, fixed key order, fixed
formatting): running the script twice gives byte-identical files. The reasoning behind every
knob is in content/tables/README.md; tools/balance/tune.py plays them in grove-sim to check the
pacing.
"""

import json
import math
import os
import sys

# --- Plant kinds -------------------------------------------------------------------------------
# (name, levels), in shop order; the id is the position + 1. Levels come in ranges of RANGE_LV,
# one model per range, so 30/40/50 levels means 3/4/5 models.
KINDS = [
    ("Oak", 30),
    ("Birch", 30),
    ("Maple", 40),
    ("Cherry", 40),
    ("Palm", 40),
    ("Willow", 50),
    ("Pine", 50),
    ("Baobab", 50),
]
RANGE_LV = 10
THEME = 0                   # a single visual theme for now; no game rule reads it

# Income per second:  M_s(kind, lv) = OAK_INCOME * KIND_INCOME_STEP^(kind-1)
#                                     * LEVEL_GROWTH^lv * RANGE_BONUS^(lv // RANGE_LV)
# (an ordinary upgrade adds at least 1, which only matters for the cheap Oak and Birch levels)
OAK_INCOME = 10             # a fresh Oak earns 10 a second
KIND_INCOME_STEP = 2.2      # each kind starts at 2.2x: two kinds on, a fresh tree at level 10
                            # out-earns a finished one, so replacing always leads somewhere
LEVEL_GROWTH = 1.02         # an ordinary upgrade adds 2 %: upgrades are mostly for experience
RANGE_BONUS = 1.12          # growing into the next model adds another 12 %

# Upgrade cost:  UpgradeCost(kind, lv) = payback(kind) * base income(kind) * COST_GROWTH^lv,
# times EVOLVE_SURCHARGE for the upgrade that grows the next model (level 9->10, 19->20, ...).
# payback(kind) = OAK_PAYBACK * KIND_PAYBACK_STEP^(kind-1): the first upgrade of a kind costs
# that many seconds of the kind's own starting income.
COST_GROWTH = 1.07          # per level; inside the usual 1.07-1.15 idle band
EVOLVE_SURCHARGE = 1.6
OAK_PAYBACK = 48.0          # first Oak upgrade: 48 s of a fresh Oak's income = 480, so a player
                            # waits for upgrades instead of pressing as fast as a finger can
KIND_PAYBACK_STEP = 1.55    # each kind's upgrades ask 1.55x as long: the late trees last a day

# Shop price = OAK_PRICE * KIND_PRICE_STEP^(kind-1). Prices climb faster than income (x2.2),
# so a new kind is a real purchase, and kinds arrive one after the other instead of being skipped.
OAK_PRICE = 500             # the tutorial's shop lesson buys an Oak after the upgrade lesson
KIND_PRICE_STEP = 5.3
# The last kind's step instead (None: the same). A finished Pine out-earns a fresh Baobab raised
# ten levels, so the Baobab comes in on free cells or for finished Palms, and only if it pays
# back sooner there than a Pine.
LAST_KIND_PRICE_STEP = 2.0

# Money per tap:  M_Tap = max(1, tap ratio(kind) * M_s), tap ratio = OAK_TAP_RATIO * step^(kind-1)
OAK_TAP_RATIO = 12.0        # a tap earns 12 s of the plant's income: tapping is a visible gain
KIND_TAP_RATIO_STEP = 1.0   # the same for every kind; later the whole grove out-earns a finger

# Experience one upgrade gives:  Exp(kind) = OAK_EXP * KIND_EXP_STEP^(kind-1)
OAK_EXP = 10
KIND_EXP_STEP = 2.3

SELL_FRACTION = 0.3         # selling returns 30 % of the money put into the plant

# --- User levels --------------------------------------------------------------------------------
USER_LEVELS = 40
LEVEL1_EXP = 100            # the tutorial's ten Oak upgrades leave level 1 exactly
LEVEL_EXP_GROWTH = 1.30     # the plain curve: each level needs 30 % more than the one before
# Experience each level needs, fitted by `tools/balance/tune.py --fit-levels` to the experience
# the simulated players earn (so each level comes at its planned moment, LEVEL_SCHEDULE).
# None: the plain curve LEVEL1_EXP * LEVEL_EXP_GROWTH^(level-1). After three rounds of fitting,
# levels 22-31 were smoothed by hand and 28-29 eased (the cheapest-first player earns little
# experience there while it fills island 4), so no level after the first hour passes 90 minutes.
LEVEL_EXP = [
    100, 280, 670, 1790, 1870, 1870, 2220, 2220, 2220, 6060, 18600, 18600, 18600, 18600, 18600,
    18600, 18600, 42400, 42400, 42400, 42400, 120000, 140000, 160000, 180000, 195000, 200000,
    165000, 160000, 244000, 282000, 332000, 400000, 456000, 526000, 553000, 589000, 594000,
    594000,
]
# When a player level should be reached, game seconds, between which tune.py interpolates
# linearly, with the gaps between levels growing slowly up to level 40 at about a day.
LEVEL_SCHEDULE = {1: 0, 2: 10, 4: 270, 10: 1350, 16: 4800, 19: 8500, 22: 13500, 26: 24000,
                  30: 38000, 40: 84000}
LAST_LEVEL_EXP = 50_000_000 # the last level is the cap: far more than the rest of the game gives
# First user level that opens each island. Every later level keeps the most recent island, so
# Map_ID_open never goes down and the last levels all open island 4.
ISLAND_LEVELS = {1: 4, 2: 10, 3: 16, 4: 23}

# Reference income: the income per second a sensible player has when reaching a user level
# (fitted to the simulator). Level-up rewards and ad money are expressed in seconds of
# it, so they keep the same weight all game long.
REF_INCOME_L1 = 30.0
REF_INCOME_EARLY_GROWTH = 1.37  # per level up to REF_INCOME_KNEE, while the first trees fill up
REF_INCOME_KNEE = 10
REF_INCOME_GROWTH = 1.26        # per level after the knee
REWARD_SECONDS = 45         # leaving a level pays 45 s of income
BALLOON_SECONDS = 45        # a balloon (one video) pays 45 s of income
RANDOM_SECONDS = 150        # the gift of the offers menu pays two and a half minutes
AUTOTAP_BASE, AUTOTAP_STEP, AUTOTAP_MAX = 30, 2, 90     # seconds of automatic tapping
HAPPY_BASE, HAPPY_STEP, HAPPY_MAX = 120, 10, 600        # seconds of doubled income
AWAY_PERCENT = 5           # while the game is closed the grove earns 5 % of its income (a night
                            # of a late grove then stays under a quarter of the int32 limit)
AWAY_HOURS = 8             # for at most one night's absence

INT32_BUDGET = 1_500_000_000  # every value, and every total below, stays under this


# --- Formulas -----------------------------------------------------------------------------------
def nice(x):
    """Round to a figure that reads well: whole numbers below 100, two significant digits below
    1,000, three above (1,234 -> 1,230; 98,765 -> 98,800)."""
    if x < 100:
        return max(1, int(round(x)))
    digits = int(math.floor(math.log10(x)))
    keep = 3 if x >= 1000 else 2
    step = 10 ** (digits + 1 - keep)
    return int(round(x / step) * step)


def rising(values):
    """Make a list strictly increasing (rounding would flatten the cheap end)."""
    out = []
    for v in values:
        out.append(v if not out or v > out[-1] else out[-1] + 1)
    return out


def base_income(i):
    return OAK_INCOME * KIND_INCOME_STEP ** i


def kind_payback(i):
    return OAK_PAYBACK * KIND_PAYBACK_STEP ** i


def kind_price(i):
    if i == len(KINDS) - 1 and LAST_KIND_PRICE_STEP is not None:
        return nice(OAK_PRICE * KIND_PRICE_STEP ** (i - 1) * LAST_KIND_PRICE_STEP)
    return nice(OAK_PRICE * KIND_PRICE_STEP ** i)


def kind_exp(i):
    return nice(OAK_EXP * KIND_EXP_STEP ** i)


def upgrade_cost(i, lv):
    cost = kind_payback(i) * base_income(i) * COST_GROWTH ** lv
    if (lv + 1) % RANGE_LV == 0:
        cost *= EVOLVE_SURCHARGE
    return nice(cost)


def plant_income(i, max_lv):
    """M_s per level. An ordinary upgrade adds at least 1 (a fresh Oak would otherwise round its
    5 % away); the range bonus is applied on top, so every new model is a visible jump."""
    plain = []
    for lv in range(max_lv):
        x = base_income(i) * LEVEL_GROWTH ** lv
        plain.append(max(x, plain[-1] + 1) if plain else x)
    return rising([int(round(x * RANGE_BONUS ** (lv // RANGE_LV))) for lv, x in enumerate(plain)])


def plant_rows(i, max_lv):
    ms = plant_income(i, max_lv)
    tap_ratio = OAK_TAP_RATIO * KIND_TAP_RATIO_STEP ** i
    tap = rising([max(1, int(round(tap_ratio * m))) for m in ms])
    rows, invested = [], kind_price(i)
    for lv in range(max_lv):
        top = lv == max_lv - 1
        cost = 0 if top else upgrade_cost(i, lv)   # the top level has no upgrade
        rows.append({
            "Level": lv,
            "M_s": ms[lv],
            "M_Tap": tap[lv],
            "UpgradeCost": cost,
            "Sell_value": nice(SELL_FRACTION * invested),
        })
        invested += cost
    return rows


def plants_table():
    table = {}
    for i, (name, max_lv) in enumerate(KINDS):
        table[str(i + 1)] = {
            "name": name,
            "Theme": THEME,
            "Price": kind_price(i),
            "Exp": kind_exp(i),
            "Max_lv": max_lv,
            "Range_lv": RANGE_LV,
            "data": plant_rows(i, max_lv),
        }
    return table


def map_open(level):
    opened = 0
    for island, first in sorted(ISLAND_LEVELS.items()):
        if level >= first:
            opened = island
    return opened


def ref_income(level):
    early = min(level, REF_INCOME_KNEE) - 1
    late = max(0, level - REF_INCOME_KNEE)
    return REF_INCOME_L1 * REF_INCOME_EARLY_GROWTH ** early * REF_INCOME_GROWTH ** late


def level_exp(level):
    if LEVEL_EXP is not None:
        return LEVEL_EXP[level - 1]
    return LEVEL1_EXP * LEVEL_EXP_GROWTH ** (level - 1)


def levels_table():
    return {
        str(lv): {
            "Exp": LAST_LEVEL_EXP if lv == USER_LEVELS else nice(level_exp(lv)),
            "Map_ID_open": map_open(lv),
            "Reward": nice(ref_income(lv) * REWARD_SECONDS),
        }
        for lv in range(1, USER_LEVELS + 1)
    }


def ads_table():
    return {
        str(lv): {
            "balloon": nice(ref_income(lv) * BALLOON_SECONDS),
            "random": nice(ref_income(lv) * RANDOM_SECONDS),
            "autotap": min(AUTOTAP_MAX, AUTOTAP_BASE + AUTOTAP_STEP * (lv - 1)),
            "happytime": min(HAPPY_MAX, HAPPY_BASE + HAPPY_STEP * (lv - 1)),
            "away_percent": AWAY_PERCENT,
            "away_hours": AWAY_HOURS,
        }
        for lv in range(1, USER_LEVELS + 1)
    }


# --- Output -------------------------------------------------------------------------------------
def dump(table):
    """One kind or level per block and one level row per line: readable diffs, stable bytes."""
    def obj(d):
        return json.dumps(d, separators=(", ", ": "))
    lines = ["{"]
    keys = list(table)
    for n, key in enumerate(keys):
        value = table[key]
        tail = "," if n + 1 < len(keys) else ""
        if "data" in value:
            head = obj({k: v for k, v in value.items() if k != "data"})[1:-1]
            lines.append(f'  "{key}": {{{head}, "data": [')
            rows = value["data"]
            for r, row in enumerate(rows):
                lines.append("    " + obj(row) + ("," if r + 1 < len(rows) else ""))
            lines.append("  ]}" + tail)
        else:
            lines.append(f'  "{key}": {obj(value)}{tail}')
    lines.append("}")
    return "\n".join(lines) + "\n"


def check(plants, levels, ads):
    """The promises the README makes about the tables; returns the largest figure found."""
    largest = 0
    for kind in plants.values():
        rows = kind["data"]
        assert len(rows) == kind["Max_lv"] and 30 <= kind["Max_lv"] <= 50, kind["name"]
        assert kind["Range_lv"] == RANGE_LV and -(-kind["Max_lv"] // RANGE_LV) <= 5
        assert [r["Level"] for r in rows] == list(range(len(rows)))
        for a, b in zip(rows, rows[1:]):
            assert b["M_s"] > a["M_s"] and b["M_Tap"] > a["M_Tap"], kind["name"]
            assert b["Sell_value"] >= a["Sell_value"], kind["name"]
        invested = kind["Price"] + sum(r["UpgradeCost"] for r in rows)
        assert rows[-1]["Sell_value"] < invested
        largest = max(largest, invested, *(v for r in rows for v in r.values()))
    prices = [k["Price"] for k in plants.values()]
    assert all(a < b for a, b in zip(prices, prices[1:]))
    opens = [v["Map_ID_open"] for v in levels.values()]
    assert opens == sorted(opens) and opens[0] == 0 and set(opens) == {0, 1, 2, 3, 4}
    assert list(levels) == list(ads) == [str(n) for n in range(1, USER_LEVELS + 1)]
    for row in list(levels.values()) + list(ads.values()):
        largest = max(largest, *row.values())
    largest = max(largest, sum(v["Exp"] for v in levels.values()))
    assert largest < INT32_BUDGET, largest
    return largest


def render():
    """The three files' text, checked against the rules above."""
    plants, levels, ads = plants_table(), levels_table(), ads_table()
    check(plants, levels, ads)
    return {"Plants.json": dump(plants), "Levels.json": dump(levels), "Ads.json": dump(ads)}


def write_tables(out_dir, quiet=False):
    files = render()
    os.makedirs(out_dir, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        if not quiet:
            print("wrote content/tables/" + name)


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    out_dir = os.path.join(root, "content", "tables")
    if "--check" in argv:
        stale = []
        for name, text in render().items():
            path = os.path.join(out_dir, name)
            if not os.path.exists(path):
                stale.append(name)
                continue
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(name)
        print("out of date: " + ", ".join(stale) if stale else "tables up to date")
        return 1 if stale else 0
    write_tables(out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
