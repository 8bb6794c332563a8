#!/usr/bin/env python3
"""Generate the three content tables of Grove Isles from a handful of balancing knobs.

Run from the repository root:

    python3 tools/balance/make_tables.py          # rewrites content/tables/*.json
    python3 tools/balance/make_tables.py --check  # fails if the files on disk differ

The output is deterministic (no randomness, fixed key order, fixed formatting), so running the
script twice gives byte-identical files. The reasoning behind every knob is in
content/tables/README.md; tools/balance/simulate.py plays the tables to check the pacing.
"""

import json
import math
import os
import sys

# --------------------------------------------------------------------------------------------
# Plant kinds, in shop order. (name, levels). Every kind has ranges of RANGE_LV levels, each
# range shown by its own model, so 30/40/50 levels means 3/4/5 models.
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
THEME = 0                 # one visual theme for now; no game rule reads it

# Income per second, M_s(kind, level) = base(kind) * LEVEL_GROWTH^level * RANGE_BONUS^range
OAK_INCOME = 10           # M_s of a fresh Oak
KIND_INCOME_STEP = 2.0    # level-0 income of a kind / level-0 income of the kind before it
LEVEL_GROWTH = 1.05       # income growth of an ordinary upgrade
RANGE_BONUS = 1.5         # extra income when a plant grows into its next range (new model)

# Upgrade cost, UpgradeCost(kind, level) = payback(kind) * base(kind) * COST_GROWTH^level,
# times EVOLVE_SURCHARGE for the upgrade that enters a new range.
COST_GROWTH = 1.12        # per level: in the usual 1.07-1.15 idle band
EVOLVE_SURCHARGE = 1.6
OAK_PAYBACK = 5.0         # cost of an Oak's first upgrade, in seconds of the Oak's own income
KIND_PAYBACK_STEP = 1.9  # later kinds make the player wait longer for the same upgrade

# Shop price = OAK_PRICE * KIND_PRICE_STEP^(kind - 1). Prices climb faster than what a kind
# earns, so every kind has its turn instead of being skipped.
OAK_PRICE = 500
KIND_PRICE_STEP = 5.0

# Money per tap = TAP_RATIO(kind) * M_s, at least 1. Tapping is the main early income.
OAK_TAP_RATIO = 2.0
KIND_TAP_RATIO_STEP = 0.8

# Experience one upgrade gives, per kind
OAK_EXP = 10
KIND_EXP_STEP = 1.5

SELL_FRACTION = 0.3       # selling returns this share of the money put into the plant

# User levels ----------------------------------------------------------------------------------
USER_LEVELS = 40
LEVEL1_EXP = 40           # experience to leave level 1 (four Oak upgrades)
LEVEL_EXP_GROWTH = 1.16   # each level needs this much more experience than the one before
# The first user level that opens each island. Every later level keeps opening the most recent
# island, so Map_ID_open never decreases.
ISLAND_LEVELS = {1: 4, 2: 10, 3: 18, 4: 27}

# Reference income of a player at a user level: income per second a sensible player has when
# reaching that level (fitted to simulate.py). Level-up rewards and ad money are expressed in
# seconds of it, so they keep the same weight all game long.
REF_INCOME_L1 = 30.0
REF_INCOME_EARLY_GROWTH = 1.5   # per level up to REF_INCOME_KNEE: the first trees fill up fast
REF_INCOME_KNEE = 10
REF_INCOME_GROWTH = 1.25        # per level after the knee
REWARD_SECONDS = 60       # level-up reward: one minute of income
BALLOON_SECONDS = 45      # balloon (one rewarded video): 45 s of income
RANDOM_SECONDS = 150      # random gift of the offers menu: two and a half minutes of income
AUTOTAP_BASE, AUTOTAP_STEP, AUTOTAP_MAX = 30, 2, 90         # seconds of auto-tap
HAPPY_BASE, HAPPY_STEP, HAPPY_MAX = 120, 10, 600            # seconds of doubled income

INT32_BUDGET = 1_500_000_000  # hard ceiling every value (and every sum we know of) stays below


# --------------------------------------------------------------------------------------------
def nice(x):
    """Round to a number that reads well on screen: integers below 100, else 2-3 digits."""
    if x < 100:
        return max(1, int(round(x)))
    digits = int(math.floor(math.log10(x)))
    keep = 3 if x >= 1000 else 2          # 1,230 / 98 000 -> 98,000 / 740
    step = 10 ** (digits + 1 - keep)
    return int(round(x / step) * step)


def increasing(values):
    """Make a list strictly increasing (rounding may flatten the cheap end)."""
    out = []
    for v in values:
        if out and v <= out[-1]:
            v = out[-1] + 1
        out.append(v)
    return out


def kind_base_income(i):
    return OAK_INCOME * KIND_INCOME_STEP ** i


def plant_rows(i, max_lv):
    base = kind_base_income(i)
    payback = OAK_PAYBACK * KIND_PAYBACK_STEP ** i
    tap_ratio = OAK_TAP_RATIO * KIND_TAP_RATIO_STEP ** i
    ms = increasing([int(round(base * LEVEL_GROWTH ** lv * RANGE_BONUS ** (lv // RANGE_LV)))
                     for lv in range(max_lv)])
    tap = increasing([max(1, int(round(tap_ratio * m))) for m in ms])
    cost = []
    for lv in range(max_lv):
        c = payback * base * COST_GROWTH ** lv
        if (lv + 1) % RANGE_LV == 0:
            c *= EVOLVE_SURCHARGE
        cost.append(nice(c))
    # the evolve surcharge makes the cost jump up and down again; only the plain rows must grow
    price = kind_price(i)
    rows, invested = [], price
    for lv in range(max_lv):
        top = lv == max_lv - 1
        rows.append({
            "Level": lv,
            "M_s": ms[lv],
            "M_Tap": tap[lv],
            # the top level offers no upgrade; keep a figure anyway so the row is complete
            "UpgradeCost": cost[lv] if not top else 0,
            "Sell_value": nice(SELL_FRACTION * invested),
        })
        invested += cost[lv]
    return rows


def kind_price(i):
    return nice(OAK_PRICE * KIND_PRICE_STEP ** i)


def plants_table():
    table = {}
    for i, (name, max_lv) in enumerate(KINDS):
        table[str(i + 1)] = {
            "name": name,
            "Theme": THEME,
            "Price": kind_price(i),
            "Exp": nice(OAK_EXP * KIND_EXP_STEP ** i),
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


def levels_table():
    return {
        str(lv): {
            "Exp": nice(LEVEL1_EXP * LEVEL_EXP_GROWTH ** (lv - 1)),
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
        }
        for lv in range(1, USER_LEVELS + 1)
    }


# --------------------------------------------------------------------------------------------
def dump(table):
    """One kind/level per block, one row per line: readable diffs, stable bytes."""
    lines = ["{"]
    keys = list(table)
    for n, key in enumerate(keys):
        value = table[key]
        tail = "," if n + 1 < len(keys) else ""
        if "data" in value:
            head = {k: v for k, v in value.items() if k != "data"}
            head_text = json.dumps(head, separators=(", ", ": "))[1:-1]
            lines.append(f'  "{key}": {{{head_text}, "data": [')
            rows = value["data"]
            for r, row in enumerate(rows):
                sep = "," if r + 1 < len(rows) else ""
                lines.append("    " + json.dumps(row, separators=(", ", ": ")) + sep)
            lines.append("  ]}" + tail)
        else:
            lines.append(f'  "{key}": ' + json.dumps(value, separators=(", ", ": ")) + tail)
    lines.append("}")
    return "\n".join(lines) + "\n"


def check_limits(plants, levels, ads):
    biggest = 0
    for kind in plants.values():
        rows = kind["data"]
        assert len(rows) == kind["Max_lv"], kind["name"]
        assert 30 <= kind["Max_lv"] <= 50 and kind["Range_lv"] == RANGE_LV
        for a, b in zip(rows, rows[1:]):
            assert b["M_s"] > a["M_s"] and b["M_Tap"] >= a["M_Tap"], kind["name"]
        invested = kind["Price"] + sum(r["UpgradeCost"] for r in rows)
        biggest = max(biggest, invested, *(max(r.values()) for r in rows))
    prices = [k["Price"] for k in plants.values()]
    assert prices == sorted(prices) and len(set(prices)) == len(prices)
    opens = [v["Map_ID_open"] for v in levels.values()]
    assert opens == sorted(opens) and opens[0] == 0 and opens[-1] == 4
    assert set(opens) == {0, 1, 2, 3, 4}
    assert list(levels) == list(ads)
    for table in (levels, ads):
        for row in table.values():
            biggest = max(biggest, *row.values())
    total_exp = sum(v["Exp"] for v in levels.values())
    assert biggest < INT32_BUDGET and total_exp < INT32_BUDGET
    return biggest


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    out_dir = os.path.join(root, "content", "tables")
    plants, levels, ads = plants_table(), levels_table(), ads_table()
    check_limits(plants, levels, ads)
    files = {"Plants.json": dump(plants), "Levels.json": dump(levels), "Ads.json": dump(ads)}
    if "--check" in argv:
        stale = []
        for name, text in files.items():
            path = os.path.join(out_dir, name)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(name)
        if stale:
            print("out of date: " + ", ".join(stale))
            return 1
        print("tables up to date")
        return 0
    os.makedirs(out_dir, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("wrote content/tables/" + name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
