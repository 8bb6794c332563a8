#!/usr/bin/env python3
"""Plays the committed tables in grove-sim (the real game) and reports the pacing targets.

Run from the repository root after `make build`:

    python3 tools/balance/simulate.py             # every strategy for 40 game hours
    python3 tools/balance/simulate.py --hours 8   # a shorter look

A front end over tune.py without knob overrides; exit 1 if a target is missed.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tune  # noqa: E402

if __name__ == "__main__":
    sys.exit(tune.main(sys.argv[1:]))
