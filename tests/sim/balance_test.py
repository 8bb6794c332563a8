"""The committed tables meet the pacing targets (tools/balance/targets.py) when grove-sim plays
them: every strategy for 40 game hours, seed 1. Run: balance_test.py GROVE_SIM."""

import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "balance"))

import targets  # noqa: E402

HOURS = 40


def expected_targets():
    """How the name of each target a whole run of every strategy is held to begins."""
    names = []
    for name in targets.PLAIN:
        names += [f"{name}: island {island} in " for island, _, _ in targets.ISLAND_WINDOWS]
        names += [f"{name}: level 40 in ", f"{name}: no level after the first hour "]
    for name in targets.STRATEGIES:
        names += [f"{name}: no wait over ", f"{name}: money under "]
    return names + ["active-tapper: island 3 at least ", "ad-watcher: level 40 at least "]


def main(argv):
    if len(argv) != 1:
        print("usage: balance_test.py GROVE_SIM", file=sys.stderr)
        return 2
    summary = targets.run_sim(argv[0], os.path.join(ROOT, "content"), HOURS)
    print(targets.table(summary))
    results = targets.evaluate(summary)
    missed = targets.report(results)
    # Every target must be checked, so a summary that lost a figure cannot pass by silence.
    unchecked = [t for t in expected_targets() if not any(r[0].startswith(t) for r in results)]
    for target in unchecked:
        print(f"  NONE {target.rstrip()}: the summary cannot show it")
    return 1 if missed or unchecked else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
