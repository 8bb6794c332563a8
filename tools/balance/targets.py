"""The pacing targets of the tables, checked on grove-sim summaries.

Used by tools/balance/tune.py (the tuning loop) and tests/sim/balance_test.py (the check that
`make test` runs on the committed tables). A summary is the JSON that `grove-sim --summary`
writes; `strategies` maps each strategy's name to its figures.
"""

import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

MINUTE, HOUR = 60.0, 3600.0
INT32_MAX = 2_147_483_647
MONEY_LIMIT = INT32_MAX // 4          # the most money a player may hold before the top level

# Played without taps or ads: the players every target is meant for.
PLAIN = ("cheapest-first", "best-payback")
# When each island should open, seconds of play: (island, earliest, latest).
ISLAND_WINDOWS = [
    (1, 3 * MINUTE, 6 * MINUTE),
    (2, 15 * MINUTE, 30 * MINUTE),
    (3, 1 * HOUR, 2 * HOUR),
    (4, 4 * HOUR, 8 * HOUR),
]
TOP_WINDOW = (20 * HOUR, 40 * HOUR)   # the last player level
LONGEST_LEVEL = 90 * MINUTE           # after the first hour
LONGEST_WAIT = 10 * MINUTE            # with nothing worth doing, before the top level
TAP_GAIN = 0.20                       # the tapper reaches island 3 this much sooner than idle
AD_GAIN = 0.20                        # the ad-watcher reaches the top level this much sooner

STRATEGIES = ("cheapest-first", "best-payback", "active-tapper", "ad-watcher", "overnight")


def hms(seconds):
    if seconds is None:
        return "—"
    s = int(round(seconds))
    return f"{s // 3600}:{s // 60 % 60:02d}:{s % 60:02d}"


def top_time(run, top_level=40):
    levels = run["levels"]
    return levels[top_level - 1] if len(levels) >= top_level else None


def longest_level(run, hours, top_level=40):
    """Longest climb of one player level that ends after the first hour, with the level it
    started from; a climb still under way at the end of the run counts up to the end."""
    levels = run["levels"]
    ends = levels[1:] + ([hours * HOUR] if len(levels) < top_level else [])
    worst = (0.0, 0)
    for n, (start, end) in enumerate(zip(levels, ends), start=1):
        if end > HOUR and end - start > worst[0]:
            worst = (end - start, n)
    return worst


def evaluate(summary, strategies=STRATEGIES, top_level=40):
    """(target, passed, detail) for every target the summary's runs can show. A target whose
    strategy did not run is left out; the early targets need only the first hours."""
    hours = summary["hours"]
    runs = summary["strategies"]
    out = []

    def add(name, ok, detail):
        out.append((name, bool(ok), detail))

    for name in PLAIN:
        run = runs.get(name)
        if run is None or name not in strategies:
            continue
        isl = run["islands"]
        for island, lo, hi in ISLAND_WINDOWS:
            if hours * HOUR < hi and len(isl) <= island:
                continue  # the run is too short to tell
            at = isl[island] if len(isl) > island else None
            add(f"{name}: island {island} in {hms(lo)}-{hms(hi)}",
                at is not None and lo <= at <= hi, hms(at))
        top = top_time(run, top_level)
        if hours * HOUR >= TOP_WINDOW[1] or top is not None:
            add(f"{name}: level {top_level} in {hms(TOP_WINDOW[0])}-{hms(TOP_WINDOW[1])}",
                top is not None and TOP_WINDOW[0] <= top <= TOP_WINDOW[1], hms(top))
        took, level = longest_level(run, hours, top_level)
        add(f"{name}: no level after the first hour over {hms(LONGEST_LEVEL)}",
            took <= LONGEST_LEVEL, f"{hms(took)} (level {level})")
    for name, run in runs.items():
        if name not in strategies:
            continue
        wait = run.get("longest_wait_before_top", run["longest_wait"])
        add(f"{name}: no wait over {hms(LONGEST_WAIT)} before level {top_level}",
            wait <= LONGEST_WAIT, hms(wait))
        peak = run.get("money_peak_before_top", run["money_peak"])
        add(f"{name}: money under {MONEY_LIMIT:,} before level {top_level}",
            peak <= MONEY_LIMIT, f"{peak:,}")
    idle, tapper, ads = (runs.get(n) for n in ("best-payback", "active-tapper", "ad-watcher"))
    if idle and tapper and len(idle["islands"]) > 3 and len(tapper["islands"]) > 3:
        a, b = idle["islands"][3], tapper["islands"][3]
        add(f"active-tapper: island 3 at least {TAP_GAIN:.0%} sooner than best-payback",
            b <= (1 - TAP_GAIN) * a, f"{hms(b)} against {hms(a)} ({1 - b / a:.0%} sooner)")
    if idle and ads:
        a, b = top_time(idle, top_level), top_time(ads, top_level)
        if b is not None and (a is not None or hours * HOUR >= TOP_WINDOW[1]):
            a = a if a is not None else hours * HOUR
            add(f"ad-watcher: level {top_level} at least {AD_GAIN:.0%} sooner than best-payback",
                b <= (1 - AD_GAIN) * a, f"{hms(b)} against {hms(a)} ({1 - b / a:.0%} sooner)")
        elif hours * HOUR >= TOP_WINDOW[1]:
            add(f"ad-watcher: level {top_level} at least {AD_GAIN:.0%} sooner than best-payback",
                False, "ad-watcher never reached it")
    return out


def run_sim(sim, content, hours, strategies=STRATEGIES, seed=1, jobs=3, csv_dir=None):
    """Runs every strategy in its own grove-sim, `jobs` at a time; returns the merged summary.
    Raises RuntimeError with the simulator's message when a run fails."""
    with tempfile.TemporaryDirectory() as tmp:
        def one(name):
            path = os.path.join(tmp, name + ".json")
            cmd = [sim, "--strategy", name, "--hours", str(hours), "--seed", str(seed),
                   "--summary", path, "--quiet"]
            if content:
                cmd += ["--content", content]
            if csv_dir:
                cmd += ["--csv", os.path.join(csv_dir, name + ".csv")]
            done = subprocess.run(cmd, capture_output=True, text=True)
            if done.returncode != 0:
                raise RuntimeError(f"grove-sim {name} failed ({done.returncode}): "
                                   + done.stderr.strip())
            with open(path, encoding="utf-8") as f:
                return json.load(f)

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            parts = list(pool.map(one, strategies))
    merged = dict(parts[0])
    merged["strategies"] = {}
    for part in parts:
        merged["strategies"].update(part["strategies"])
    return merged


def table(summary, top_level=40):
    """The README's summary table, in Markdown."""
    rows = ["| strategy | island 1 | island 2 | island 3 | island 4 | level 40 | top level "
            "| longest wait | money peak |",
            "|---|---|---|---|---|---|---|---|---|"]
    for name, run in summary["strategies"].items():
        isl = [hms(run["islands"][i]) if len(run["islands"]) > i else "—" for i in range(1, 5)]
        levels = run["levels"]
        rows.append(f"| {name} | " + " | ".join(isl) + f" | {hms(top_time(run, top_level))} | "
                    f"{len(levels)} at {hms(levels[-1])} | "
                    f"{hms(run.get('longest_wait_before_top', run['longest_wait']))} | "
                    f"{run.get('money_peak_before_top', run['money_peak']):,} |")
    return "\n".join(rows)


def report(results, out=sys.stdout):
    for name, ok, detail in results:
        print(f"  {'ok  ' if ok else 'MISS'} {name}: {detail}", file=out)
    missed = sum(1 for _, ok, _ in results if not ok)
    print(f"{len(results) - missed} of {len(results)} targets met", file=out)
    return missed
