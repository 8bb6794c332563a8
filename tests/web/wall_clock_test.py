"""The browser build's wall clock reads the page's Date.now() in full: past 2038 (where 32-bit
seconds turn negative) it is still the calendar, and before 1970 it is unknown. The engine's
WallClock is built with Emscripten into a small probe and run under node with Date.now() set
by a preload script.

usage: wall_clock_test.py REPO_ROOT
Exits 77 (skipped) when em++ or node is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = None
PROBE = r"""
#include <cstdio>
#include "engine/runtime/WallClock.h"
int main() {
    engine::WallClock clock;
    clock.UseSystemClock();
    if (auto now = clock.Now())
        std::printf("%.3f\n", *now);
    else
        std::printf("unknown\n");
}
"""
# Date.now() at FAKE_NOW_MS, advancing with the real time.
FAKE_CLOCK = """
const base = Number(process.env.FAKE_NOW_MS), start = Date.now(), real = Date.now;
Date.now = () => base + (real() - start);
"""


class BrowserWallClock(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="grove-wall-clock-")
        # Only glm from the system's headers, as the web build takes it.
        include = os.path.join(cls.scratch, "include")
        os.makedirs(include)
        os.symlink("/usr/include/glm", os.path.join(include, "glm"))
        with open(os.path.join(cls.scratch, "probe.cpp"), "w") as f:
            f.write(PROBE)
        with open(os.path.join(cls.scratch, "fake.js"), "w") as f:
            f.write(FAKE_CLOCK)
        # The probe never reaches the runtime, which stays unlinked.
        subprocess.run(["em++", "-std=c++20", "-O1", "-I" + ROOT, "-isystem", include,
                        os.path.join(cls.scratch, "probe.cpp"),
                        os.path.join(ROOT, "engine/runtime/WallClock.cpp"),
                        "-sERROR_ON_UNDEFINED_SYMBOLS=0", "-sENVIRONMENT=node",
                        "-o", os.path.join(cls.scratch, "probe.js")],
                       check=True, capture_output=True, timeout=240)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, True)

    def read_at(self, milliseconds):
        done = subprocess.run(["node", "--no-experimental-fetch", "--require",
                               os.path.join(self.scratch, "fake.js"),
                               os.path.join(self.scratch, "probe.js")],
                              capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, FAKE_NOW_MS=str(milliseconds)))
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.strip()

    def test_the_calendar_in_full_and_nothing_before_1970(self):
        for milliseconds in (1767225600000, 2147483647000, 2147483648500, 4102444800000):
            with self.subTest(date_now=milliseconds):
                self.assertAlmostEqual(float(self.read_at(milliseconds)), milliseconds / 1000,
                                       delta=30)
        for milliseconds in (-1000, -2147483649000):
            with self.subTest(date_now=milliseconds):
                self.assertEqual(self.read_at(milliseconds), "unknown")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if not shutil.which("em++") or not shutil.which("node"):
        print("skipped: em++ or node is not installed")
        sys.exit(77)
    ROOT = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)
