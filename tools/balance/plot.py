#!/usr/bin/env python3
"""Plots grove-sim's rows: one figure with every strategy, and an early-game zoom.

    python3 tools/balance/plot.py ROWS.csv OUT_DIR [--summary SUMMARY.json] [--early MINUTES]

Writes OUT_DIR/balance.png (the whole run, hours) and OUT_DIR/balance-early.png (the first
MINUTES, default 60): income per second, money (log scale), player level, islands, plants and
the newest kind owned, one line per strategy. With --summary it also writes OUT_DIR/summary.md,
the table of island and level times, longest wait and money peak per strategy.

Needs matplotlib (Debian's python3-matplotlib, installed by scripts/bootstrap.sh).
"""

import argparse
import csv
import json
import os
import sys

PANELS = [
    ("income", "income per second", False),
    ("money", "money (log)", True),
    ("level", "player level", False),
    ("islands", "islands open", False),
    ("plants", "plants", False),
    ("newest", "newest kind owned", False),
]
NUMBERS = ["minute", "time", "money", "income", "level", "exp", "plants", "islands", "battles",
           "kinds", "newest", "taps", "ads"]


def read_rows(path):
    """Rows by strategy, in file order; a clear error for a file that is not grove-sim's."""
    by_strategy = {}
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.DictReader(f)
        missing = [c for c in ["strategy"] + NUMBERS if c not in (reader.fieldnames or [])]
        if missing:
            raise ValueError("%s: not a grove-sim CSV (missing %s)" % (path, ", ".join(missing)))
        for n, row in enumerate(reader, start=2):
            try:
                values = {k: float(row[k]) for k in NUMBERS}
            except (TypeError, ValueError):
                raise ValueError("%s:%d: not a number in %s" % (path, n, row))
            by_strategy.setdefault(row["strategy"], []).append(values)
    if not by_strategy:
        raise ValueError("%s: no rows" % path)
    return by_strategy


def figure(by_strategy, path, title, limit_minutes=None):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(2, 3, figsize=(15, 8.5), constrained_layout=True)
    in_minutes = limit_minutes is not None
    for ax, (key, label, log) in zip(axes.flat, PANELS):
        for name, rows in by_strategy.items():
            shown = [r for r in rows if not in_minutes or r["minute"] <= limit_minutes]
            x = [r["time"] / (60.0 if in_minutes else 3600.0) for r in shown]
            y = [max(r[key], 1.0) if log else r[key] for r in shown]
            ax.plot(x, y, label=name, linewidth=1.4, drawstyle="steps-post")
        ax.set_title(label)
        ax.set_xlabel("game minutes" if in_minutes else "game hours")
        if log:
            ax.set_yscale("log")
            ax.axhline(2147483647, color="grey", linestyle=":", linewidth=1)
        ax.grid(True, alpha=0.3)
    axes.flat[0].legend(loc="upper left")
    fig.suptitle(title)
    fig.savefig(path, dpi=80)
    plt.close(fig)


def hms(seconds):
    s = int(round(seconds))
    return "%d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def summary_table(summary):
    """Markdown: one row per strategy."""
    strategies = summary["strategies"]
    islands = max(len(s["islands"]) for s in strategies.values())
    head = ["strategy"] + ["island %d" % i for i in range(1, max(islands, 5))]
    head += ["level 40", "top level", "longest wait", "money peak", "game s / wall s"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for name, s in strategies.items():
        cells = [name]
        for i in range(1, max(islands, 5)):
            cells.append(hms(s["islands"][i]) if i < len(s["islands"]) else "—")
        levels = s["levels"]
        cells.append(hms(levels[39]) if len(levels) >= 40 else "—")
        cells.append("%d at %s" % (len(levels), hms(levels[-1])))
        cells.append(hms(s["longest_wait"]))
        cells.append("{:,}".format(s["money_peak"]))
        cells.append("{:,}".format(int(round(s["game_seconds_per_wall_second"]))))
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("rows")
    parser.add_argument("out")
    parser.add_argument("--summary")
    parser.add_argument("--early", type=float, default=60.0)
    args = parser.parse_args(argv)
    try:
        by_strategy = read_rows(args.rows)
        summary = None
        if args.summary:
            with open(args.summary, encoding="utf-8") as f:
                summary = json.load(f)
            if "strategies" not in summary:
                raise ValueError("%s: not a grove-sim summary" % args.summary)
    except (OSError, ValueError) as e:
        print("plot: %s" % e, file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    hours = max(r["time"] for rows in by_strategy.values() for r in rows) / 3600.0
    figure(by_strategy, os.path.join(args.out, "balance.png"),
           "grove-sim: %.0f game hours, every strategy" % hours)
    figure(by_strategy, os.path.join(args.out, "balance-early.png"),
           "grove-sim: the first %.0f minutes" % args.early, limit_minutes=args.early)
    written = ["balance.png", "balance-early.png"]
    if summary:
        with open(os.path.join(args.out, "summary.md"), "w", encoding="utf-8") as f:
            f.write(summary_table(summary))
        written.append("summary.md")
    print("plot: wrote %s in %s" % (", ".join(written), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
