"""The include scan flags each kind of problem on a small tree, and passes what is allowed."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# (file, include line, a part of the expected message or None when allowed)
CASES = [
    ("engine/core/A.h", '#include "game/core/GameState.h"', "upward include"),
    ("engine/core/A.h", "#include <game/core/GameState.h>", "upward include"),
    ("engine/core/A.h", '  #  include   "content/x.h"', "upward include"),
    ("game/ui/A.cpp", '#include "content/levels/GameLevel.h"', "upward include"),
    ("game/ui/A.cpp", '#include "app/headless/Driver.h"', "upward include"),
    ("content/ui/A.cpp", '#include "app/headless/Driver.h"', "upward include"),
    ("game/ui/A.cpp", '#include "../../content/x.h"', "relative path"),
    ("game/ui/A.cpp", '#include "game/../content/x.h"', "relative path"),
    ("game/ui/A.cpp", '#include "/abs/x.h"', "relative path"),
    ("game/ui/A.cpp", '#include "tests/engine/TestRuntime.h"', "outside the layers"),
    ("game/ui/A.cpp", '#include "Helper.h"', "not named from a layer folder"),
    ("game/ui/A.cpp", '#include "engine/backend/gl/GlRenderer.h"', "device backend"),
    ("engine/core/A.cpp", '#include "engine/backend/al/AlAudioOutput.h"', "device backend"),
    ("engine/core/A.cpp", "#include <GLES3/gl3.h>", "device header"),
    ("app/headless/A.cpp", "#include <GLFW/glfw3.h>", "device header"),
    ("game/ui/A.cpp", "#include <emscripten.h>", "device header"),
    # Allowed: downwards, own layer, libraries, and the device folders' own headers.
    ("engine/core/A.cpp", '#include "engine/core/B.h"', None),
    ("game/ui/A.cpp", '#include "engine/core/B.h"', None),
    ("content/ui/A.cpp", '#include "game/ui/B.h"', None),
    ("app/headless/A.cpp", '#include "content/levels/GameLevel.h"', None),
    ("app/headless/A.cpp", '#include "app/headless/B.h"', None),
    ("game/ui/A.cpp", "#include <vector>", None),
    ("game/ui/A.cpp", "#include <glm/glm.hpp>", None),
    ("engine/backend/gl/A.cpp", "#include <GLES3/gl3.h>", None),
    ("engine/backend/gl/A.cpp", '#include "engine/backend/gl/B.h"', None),
    ("app/window/main.cpp", "#include <GLFW/glfw3.h>", None),
    ("app/window/main.cpp", '#include "engine/backend/gl/GlRenderer.h"', None),
    ("app/web/main.cpp", "#include <emscripten/html5.h>", None),
    ("game/ui/A.cpp", '// #include "content/x.h" in a comment', None),
]


class Scan(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="grove-includes-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def test_each_case_alone(self):
        for path, line, expected in CASES:
            with self.subTest(file=path, line=line):
                shutil.rmtree(self.root)
                self.write(path, "#pragma once\n\n%s\n" % line)
                count, problems = check_includes.scan(self.root)
                self.assertEqual(count, 1)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn("%s:3: " % path, problems[0])
                    self.assertIn(expected, problems[0])

    def test_only_source_files_of_the_layers_are_read(self):
        self.write("tests/game/a_test.cpp", '#include "app/headless/Driver.h"\n')
        self.write("engine/README.md", '#include "game/x.h"\n')
        self.write("engine/core/A.h", '#include "engine/core/B.h"\n')
        self.assertEqual(check_includes.scan(self.root), (1, []))


if __name__ == "__main__":
    unittest.main(verbosity=1)
