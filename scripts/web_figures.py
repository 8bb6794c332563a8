#!/usr/bin/env python3
"""The browser build's figures beside their goals: time from navigation to the first drawn
frame, and the draw time of the map with 100 plants in the browser (software GL in headless
Chromium) against the native renderer on the same machine (the render bench's
BM_RenderMapFrame/100 at the same 540 x 960 pixels, under Xvfb when there is no display).

usage: web_figures.py FIGURES_JSON RENDER_BENCH
Prints only; the goals are no test (speed belongs to bench/).
"""
import json
import os
import shutil
import subprocess
import sys

FIRST_FRAME_GOAL_MS = 1500


def native_draw_ms(bench):
    argv = [bench, "--benchmark_filter=^BM_RenderMapFrame/100/", "--benchmark_format=json",
            "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            return None, "no display and no xvfb-run"
        argv = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + argv
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=240)
    except (OSError, subprocess.TimeoutExpired) as e:
        return None, str(e)
    if done.returncode != 0:
        return None, done.stderr.strip()[-300:]
    try:
        runs = json.loads(done.stdout)["benchmarks"]
    except (ValueError, KeyError) as e:
        return None, f"unreadable bench output ({e})"
    for run in runs:
        if run.get("aggregate_name") == "median":
            return run["real_time"], None
    return None, "no median in the bench output"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            figures = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"web figures: {sys.argv[1]}: {e}")
    first = figures.get("firstFrameMs")
    if first is not None:
        verdict = "within" if first <= FIRST_FRAME_GOAL_MS else "OVER"
        print(f"web figures: first drawn frame {first:.0f} ms after navigation "
              f"({verdict} the goal of {FIRST_FRAME_GOAL_MS} ms)")
    browser = figures.get("browserDrawMs100")
    native, why = native_draw_ms(sys.argv[2])
    if browser is None:
        print("web figures: no browser draw time measured")
    elif native is None:
        print(f"web figures: browser draw, 100 plants: {browser:.2f} ms; native: not measured ({why})")
    else:
        print(f"web figures: draw of the map with 100 plants at 540 x 960: browser {browser:.2f} ms, "
              f"native {native:.2f} ms, ratio {browser / native:.2f}")


if __name__ == "__main__":
    main()
