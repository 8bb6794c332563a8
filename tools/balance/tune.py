#!/usr/bin/env python3
"""The tuning loop: tables from make_tables.py's knobs, played by grove-sim, against the targets.

Run from the repository root after `make build` (or `cmake --build --preset release`):

    python3 tools/balance/tune.py                       # the knobs as make_tables.py has them
    python3 tools/balance/tune.py --set KIND_INCOME_STEP=2.4 --set COST_GROWTH=1.1
    python3 tools/balance/tune.py --hours 8 --strategy best-payback

`--set` overrides a knob for this run only; the tables are written to a scratch copy of
content/, never over the committed ones. To keep a setting, change the knob in make_tables.py
and run it. Prints the summary table and every target met or missed; exit 1 if one is missed.
"""

import argparse
import ast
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


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--set", type=parse_knob, action="append", default=[], metavar="KNOB=VALUE")
    ap.add_argument("--hours", type=float, default=40.0)
    ap.add_argument("--strategy", action="append", choices=targets.STRATEGIES)
    ap.add_argument("--sim", default=DEFAULT_SIM)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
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
                                      args.jobs)
        except RuntimeError as e:
            print(f"tune: {e}", file=sys.stderr)
            return 2
    print(targets.table(summary))
    return 1 if targets.report(targets.evaluate(summary, strategies)) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
