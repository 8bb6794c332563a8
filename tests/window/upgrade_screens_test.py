"""The window app under Xvfb on the upgrade screen, at a portrait window and at a phone shape:
writes screenshots of the screen at an ordinary level, during the growing lock after a range
level-up, and at the top level (MAX, with SELL apart), and checks that each shows something
and that the upgrade button looks different in each.

Run as  python3 upgrade_screens_test.py GROVE CONTENT_DIR ARTIFACT_DIR
The PNGs (upgrade-STATE-WxH.png) stay in ARTIFACT_DIR. Exits 77 (skipped) when Xvfb is not
installed; under CI=true that is a failure instead."""

import os
import shutil
import sys
import tempfile

from pngread import read_png
from screens_test import check_not_blank, differing_share, run_grove, sample
from skip import cannot_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from core_loop_test import prepared_save  # noqa: E402

SIZES = ["540x960", "390x844"]
STATES = ["normal", "growing", "max"]
# An oak part-way up its first range, a birch one upgrade short of its second range, and an
# oak at its top level: (kind, island, x, z, level).
PLANTS = [(1, 0, -3, 0, 5), (2, 0, 3, 0, 9), (1, 0, 0, -3, 29)]


def script(shot):
    back = ["tap backPlantUpgradingHide", "wait 2.5"]
    return (["frames 5", "tap_plant 0", "wait 1.5", "screenshot " + shot["normal"]] + back +
            ["tap_plant 1", "wait 1.5", "tap btnUpgrade", "wait 1.2",
             "screenshot " + shot["growing"]] + back +
            ["tap_plant 2", "wait 1.5", "screenshot " + shot["max"], "quit"])


def button_region(path):
    """The lower fifth of the picture, where the upgrade button sits, as RGB triples."""
    width, height, channels, rows = read_png(path)
    pixels = []
    for y in range(height * 4 // 5, height, 3):
        row = rows[y]
        for x in range(0, width, 3):
            i = x * channels
            pixels.append((row[i], row[i + 1], row[i + 2]))
    return pixels


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    grove, content, artifacts = sys.argv[1:]
    if shutil.which("xvfb-run") is None:
        return cannot_run("xvfb-run is not installed")
    os.makedirs(artifacts, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="grove-upgrade-")
    try:
        for size in SIZES:
            shot = {s: os.path.join(artifacts, "upgrade-%s-%s.png" % (s, size)) for s in STATES}
            for path in shot.values():
                if os.path.exists(path):
                    os.remove(path)
            data = os.path.join(scratch, size)
            os.makedirs(data)
            with open(os.path.join(data, "game-save.json"), "wb") as f:
                f.write(prepared_save(money=125000, level=6, unlock_map=1, plants=PLANTS))
            run_grove(grove, content, data, script(shot), scratch, ["--size", size])
            for state, path in shot.items():
                if not os.path.exists(path):
                    raise AssertionError("no screenshot of the %s screen at %s" % (state, size))
                check_not_blank("%s at %s" % (state, size), sample(path)[1])
            buttons = {s: button_region(p) for s, p in shot.items()}
            for i, a in enumerate(STATES):
                for b in STATES[i + 1:]:
                    share = differing_share(buttons[a], buttons[b])
                    if share < 0.03:
                        raise AssertionError("at %s the %s and the %s buttons look the same "
                                             "(%.1f%% of pixels differ)" % (size, a, b,
                                                                            100 * share))
    finally:
        shutil.rmtree(scratch, True)
    print("screenshots in " + artifacts)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
