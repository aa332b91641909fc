#!/usr/bin/env python3
"""The source-tree checks refuse what they cannot check: a layer check that read no file, and an
argument quirks.py does not know (which must not rewrite QUIRKS.md)."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
QUIRKS = os.path.join(ROOT, "QUIRKS.md")


def run(script, *args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, script), *args], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_a_tree_without_sources_fails(self):
        with tempfile.TemporaryDirectory() as empty:
            for root in (empty, os.path.join(empty, "no-such-dir")):
                r = run("check_layers.py", root)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn("no source files under", r.stdout)

    def test_an_upward_include_is_named(self):
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "screen"))
            with open(os.path.join(tree, "screen", "a.cpp"), "w") as f:
                f.write('#include "match/state/state.h"\n')
            r = run("check_layers.py", tree)
            self.assertEqual(r.returncode, 1)
            self.assertIn("screen/a.cpp includes match/state/state.h: match/ is not below screen/", r.stdout)


class QuirksArguments(unittest.TestCase):
    def setUp(self):
        with open(QUIRKS, "rb") as f:
            self.before = f.read()

    def tearDown(self):
        with open(QUIRKS, "rb") as f:
            self.assertEqual(f.read(), self.before, "QUIRKS.md was rewritten")

    def test_help_shows_the_usage(self):
        for flag in ("--help", "-h"):
            r = run("quirks.py", flag)
            self.assertEqual(r.returncode, 0)
            self.assertIn("tools/quirks.py --check", r.stdout)

    def test_an_unknown_argument_is_refused(self):
        for args in (["--chek"], ["QUIRKS.md"], ["--check", "extra"]):
            r = run("quirks.py", *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
            self.assertIn("unknown argument", r.stderr)


if __name__ == "__main__":
    unittest.main()
