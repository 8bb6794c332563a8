"""The window app under Xvfb, driven through its first screens by scripts: writes screenshots of
the loading bar, the tutorial's first upgrade screen, the map with plants on two islands, the
shop and the settings menu, and checks that each one shows something and that they differ.

Run as  python3 screens_test.py GROVE CONTENT_DIR ARTIFACT_DIR
The PNGs stay in ARTIFACT_DIR. Exits 77 (skipped) when Xvfb is not installed;
under CI=true that is a failure instead."""

import os
import shutil
import subprocess
import sys
import tempfile

from pngread import read_png
from skip import cannot_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from core_loop_test import prepared_save  # noqa: E402

SCREEN = "-screen 0 1280x1024x24"
SHOTS = ["loading", "tutorial_upgrade", "map", "shop", "settings"]


# Trees of every kind on both islands, in every range: (kind, island, x, z, level).
PLANTS = [(1, 0, -6, 0, 3), (2, 0, 0, -3, 14), (3, 0, 6, 3, 25), (4, 0, 3, -6, 8),
          (5, 0, -3, 6, 31), (1, 1, 0, 0, 12), (6, 1, 3, 3, 22), (7, 1, -3, -3, 5),
          (8, 1, 6, -3, 35)]


def run_grove(grove, content, data, script_lines, scratch, extra=()):
    script = os.path.join(scratch, "script-%d.txt" % len(os.listdir(scratch)))
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    argv = ["xvfb-run", "-a", "-s", SCREEN, grove, "--data-dir", data, "--content-dir", content,
            "--script", script] + list(extra)
    done = subprocess.run(argv, capture_output=True, text=True, timeout=280)
    if done.returncode != 0:
        raise AssertionError("%s -> exit %d\n%s" % (" ".join(argv), done.returncode, done.stderr))


def sample(path):
    """Every 4th pixel of every 4th row, as RGB triples."""
    width, height, channels, rows = read_png(path)
    pixels = []
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            i = x * channels
            pixels.append((row[i], row[i + 1], row[i + 2]))
    return (width, height), pixels


def check_not_blank(name, pixels):
    colours = {(r >> 4, g >> 4, b >> 4) for r, g, b in pixels}
    luma = [0.299 * r + 0.587 * g + 0.114 * b for r, g, b in pixels]
    mean = sum(luma) / len(luma)
    spread = (sum((v - mean) ** 2 for v in luma) / len(luma)) ** 0.5
    if len(colours) < 12 or spread < 8.0:
        raise AssertionError("%s looks blank: %d colours, luminance spread %.1f"
                             % (name, len(colours), spread))


def differing_share(a, b):
    differ = sum(1 for p, q in zip(a, b) if max(abs(p[i] - q[i]) for i in range(3)) > 24)
    return differ / len(a)


def check_failures(grove, content):
    """A bad option stops before a window opens; a screenshot that cannot be written fails its
    script line."""
    done = subprocess.run([grove, "--size", "0x960"], capture_output=True, text=True, timeout=60)
    if done.returncode != 2 or "bad --size" not in done.stderr:
        raise AssertionError("--size 0x960 -> exit %d\n%s" % (done.returncode, done.stderr))
    scratch = tempfile.mkdtemp(prefix="grove-window-")
    try:
        try:
            run_grove(grove, content, os.path.join(scratch, "data"),
                      ["frames 2", "screenshot %s/no/such/folder/shot.png" % scratch], scratch)
        except AssertionError as failure:
            if "script:2: cannot write the screenshot" not in str(failure):
                raise
        else:
            raise AssertionError("a screenshot into a missing folder did not fail")
    finally:
        shutil.rmtree(scratch, True)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    grove, content, artifacts = sys.argv[1:]
    if shutil.which("xvfb-run") is None:
        return cannot_run("xvfb-run is not installed")
    os.makedirs(artifacts, exist_ok=True)
    shot = {name: os.path.join(artifacts, "%d_%s.png" % (i + 1, name))
            for i, name in enumerate(SHOTS)}
    for path in shot.values():
        if os.path.exists(path):
            os.remove(path)

    scratch = tempfile.mkdtemp(prefix="grove-window-")
    try:
        # A new player: the loading bar, then the tutorial's first upgrade screen.
        run_grove(grove, content, os.path.join(scratch, "new"),
                  ["frames 5", "tap introCutscene", "wait 2.5",
                   "screenshot " + shot["tutorial_upgrade"], "quit"],
                  scratch, ["--loading-screenshot", shot["loading"]])
        # A returning player: the map, the shop, the settings.
        returning = os.path.join(scratch, "returning")
        os.makedirs(returning)
        # A returning player on level 6 with island 1 open.
        with open(os.path.join(returning, "game-save.json"), "wb") as f:
            f.write(prepared_save(money=125000, level=6, unlock_map=1, plants=PLANTS))
        run_grove(grove, content, returning,
                  ["frames 5", "drag 0.5 0.3 0.5 0.6 0.8", "wait 1.5",  # both islands in view
                   "screenshot " + shot["map"],
                   "tap DisplayShopMenu", "wait 1.5", "screenshot " + shot["shop"],
                   "tap OnBack", "wait 1", "tap SettingClicked", "wait 1",
                   "screenshot " + shot["settings"], "quit"], scratch)
    finally:
        shutil.rmtree(scratch, True)

    check_failures(grove, content)

    samples = {}
    for name, path in shot.items():
        if not os.path.exists(path):
            raise AssertionError("no screenshot of the %s was written (%s)" % (name, path))
        size, pixels = sample(path)
        check_not_blank(name, pixels)
        samples[name] = (size, pixels)
    for i, a in enumerate(SHOTS):
        for b in SHOTS[i + 1:]:
            if samples[a][0] != samples[b][0]:
                continue  # a different size is a different picture
            share = differing_share(samples[a][1], samples[b][1])
            if share < 0.05:
                raise AssertionError("the %s and the %s look the same (%.1f%% of pixels differ)"
                                     % (a, b, 100 * share))
    print("screenshots in " + artifacts)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
