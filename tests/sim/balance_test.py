"""The committed tables meet the pacing targets (tools/balance/targets.py) when grove-sim plays
them: every strategy for 40 game hours, seed 1. Run: balance_test.py GROVE_SIM."""

import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "balance"))

import targets  # noqa: E402

HOURS = 40


def main(argv):
    if len(argv) != 1:
        print("usage: balance_test.py GROVE_SIM", file=sys.stderr)
        return 2
    summary = targets.run_sim(argv[0], os.path.join(ROOT, "content"), HOURS)
    print(targets.table(summary))
    results = targets.evaluate(summary)
    # Every kind of target must be there, so a summary that lost a figure cannot pass by silence.
    assert len(results) >= 24, f"only {len(results)} targets could be checked"
    return 1 if targets.report(results) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
