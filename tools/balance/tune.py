#!/usr/bin/env python3
"""The tuning loop: tables from make_tables.py's knobs, played by grove-sim, against the targets.

Run from the repository root after `make build` (or `cmake --build --preset release`):

    python3 tools/balance/tune.py                       # the knobs as make_tables.py has them
    python3 tools/balance/tune.py --set KIND_INCOME_STEP=2.4 --set COST_GROWTH=1.1
    python3 tools/balance/tune.py --hours 8 --strategy best-payback
    python3 tools/balance/tune.py --fit-levels          # prints LEVEL_EXP for make_tables.py

`--set` overrides a knob for this run only; the tables are written to a scratch copy of
content/, never over the committed ones. To keep a setting, change the knob in make_tables.py
and run it. Prints the summary table and every target met or missed; exit 1 if one is missed.
"""

import argparse
import ast
import csv
import json
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import make_tables  # noqa: E402
import targets  # noqa: E402

DEFAULT_SIM = os.path.join(ROOT, "build", "release", "app", "grove-sim")


def parse_knob(text):
    name, sep, value = text.partition("=")
    if not sep or not hasattr(make_tables, name) or not name.isupper():
        raise argparse.ArgumentTypeError(f"not a knob of make_tables.py: {text}")
    try:
        return name, ast.literal_eval(value)
    except (ValueError, SyntaxError):
        raise argparse.ArgumentTypeError(f"not a Python value: {text}")


def earned_exp(csv_path):
    """(game seconds, experience earned since the start) at every minute of a run."""
    cum = [0]
    for lv in range(1, make_tables.USER_LEVELS):
        cum.append(cum[-1] + make_tables.levels_table()[str(lv)]["Exp"])
    points = []
    with open(csv_path, encoding="utf-8") as f:
        rows = csv.DictReader(f)
        for row in rows:
            points.append((float(row["time"]), cum[int(row["level"]) - 1] + int(row["exp"])))
    return points


def interpolate(points, t):
    for (t0, e0), (t1, e1) in zip(points, points[1:]):
        if t0 <= t <= t1:
            return e0 + (e1 - e0) * (t - t0) / (t1 - t0) if t1 > t0 else e1
    (t0, e0), (t1, e1) = points[-2], points[-1]
    return e1 + (e1 - e0) / (t1 - t0) * (t - t1)  # past the run: the last minute's pace


def schedule(level):
    anchors = sorted(make_tables.LEVEL_SCHEDULE.items())
    for (l0, t0), (l1, t1) in zip(anchors, anchors[1:]):
        if l0 <= level <= l1:
            return t0 + (t1 - t0) * (level - l0) / (l1 - l0)
    raise ValueError(f"level {level} is outside LEVEL_SCHEDULE")


def fit_levels(csv_dir, strategies):
    """Each level's need so that the geometric mean of the players' earned experience reaches
    it at its scheduled moment. Level 1 keeps LEVEL1_EXP (the tutorial gives exactly that)."""
    curves = [earned_exp(os.path.join(csv_dir, s + ".csv")) for s in strategies]

    def earned(t):
        product = 1.0
        for c in curves:
            product *= max(1.0, interpolate(c, t))
        return product ** (1.0 / len(curves))

    out = [make_tables.LEVEL1_EXP]
    for level in range(2, make_tables.USER_LEVELS):
        need = earned(schedule(level + 1)) - earned(schedule(level))
        out.append(max(out[-1], make_tables.nice(need)))
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--set", type=parse_knob, action="append", default=[], metavar="KNOB=VALUE")
    ap.add_argument("--hours", type=float, default=40.0)
    ap.add_argument("--strategy", action="append", choices=targets.STRATEGIES)
    ap.add_argument("--sim", default=DEFAULT_SIM)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--summary", metavar="FILE", help="also write the merged summary there")
    ap.add_argument("--fit-levels", action="store_true",
                    help="print the LEVEL_EXP that puts the levels on LEVEL_SCHEDULE")
    args = ap.parse_args(argv)
    if not os.access(args.sim, os.X_OK):
        print(f"tune: no simulator at {args.sim}: build it first (make build)", file=sys.stderr)
        return 2
    for name, value in args.set:
        setattr(make_tables, name, value)
    strategies = tuple(args.strategy or targets.STRATEGIES)
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        shutil.copytree(os.path.join(ROOT, "content"), content)
        try:
            make_tables.write_tables(os.path.join(content, "tables"), quiet=True)
        except AssertionError as e:
            print(f"tune: the knobs break a table rule: {e}", file=sys.stderr)
            return 2
        try:
            summary = targets.run_sim(args.sim, content, args.hours, strategies, args.seed,
                                      args.jobs, csv_dir=tmp if args.fit_levels else None)
        except RuntimeError as e:
            print(f"tune: {e}", file=sys.stderr)
            return 2
        if args.fit_levels:
            fitted = fit_levels(tmp, [s for s in strategies if s in targets.PLAIN])
            print("LEVEL_EXP = [" + ", ".join(str(v) for v in fitted) + "]")
    if args.summary:
        with open(args.summary, "w", encoding="utf-8") as f:
            json.dump(summary, f, indent=2)
    print(targets.table(summary))
    return 1 if targets.report(targets.evaluate(summary, strategies)) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
