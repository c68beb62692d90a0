#!/usr/bin/env python3
"""The layer check passes a tree that keeps the layers and names file and line of each include that breaks them."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).with_name("check_layers.py")

CLEAN_TREE = {
    "platform/os/clock.h": "#pragma once\n#include <cstdint>\n",
    "core/log/log.cpp": '#include "core/log/log.h"\n#include "platform/os/clock.h"\n#include "vorna.h"\n',
    "softrender/blit.cpp": '#include "core/log/log.h"\n',
    "graphics/draw/draw.cpp": '#include "softrender/blit.h"\n#include "core/log/log.h"\n',
    "font/text.cpp": '#include "graphics/draw/draw.h"\n#include "sound/sound.h"\n',
    "engine/init.cpp": '#include "font/text.h"\n#include "graphics/draw/draw.h"\n',
    "game/main.cpp": '#include <vorna.h>\n#include "scene.h"\n',
}

# (file, planted line, what the message must say)
PLANTED = [
    ("core/window/proc.cpp", '#include "graphics/draw/draw.h"', "graphics is above core"),
    ("softrender/blit2.cpp", '#include "graphics/memimg/memimg.h"', "graphics is above softrender"),
    ("graphics/load/load.cpp", '#include "sound/sound.h"', "sound stands beside graphics"),
    ("sound/play.cpp", '#include "engine/hooks.h"', "engine is above sound"),
    ("platform/window/window.cpp", '#include "core/log/log.h"', "core is above platform"),
    ("platform/os/api.cpp", '#include "vorna.h"', "platform may not include the public header"),
    ("game/stage.cpp", '#include "core/log/log.h"', "the game includes only vorna.h"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def run_check(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class LayerCheckTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(Path(tmp), CLEAN_TREE)
            result = run_check(tmp)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_planted_include_fails_with_file_and_line(self):
        for name, line, reason in PLANTED:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as tmp:
                write_tree(Path(tmp), CLEAN_TREE)
                write_tree(Path(tmp), {name: "// first line\n" + line + "\n"})
                result = run_check(tmp)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{name}:2: ", result.stdout)
                self.assertIn(reason, result.stdout)

    def test_unknown_top_folder_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(Path(tmp), CLEAN_TREE)
            write_tree(Path(tmp), {"physics/world.cpp": "int x;\n"})
            result = run_check(tmp)
            self.assertEqual(result.returncode, 1)
            self.assertIn("'physics' has no layer", result.stdout)


if __name__ == "__main__":
    unittest.main()
