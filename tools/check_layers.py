#!/usr/bin/env python3
"""Fails on an include that goes up a layer.

    tools/check_layers.py [source root]

The programs' folders, bottom to top:   screen < setup, net < match, title < launcher
The folders of match/, bottom to top:    state < field < animation < penalties < rules < driver
                                         (match/main.cpp, the program, above them all)
A file may include its own folder and the folders below it. Tests (*_test.cpp) are left out: a
test may reach across to set up a case (the shared test support is testing/support.h).
"""
import os
import re
import sys

PROGRAMS = {"screen": 0, "setup": 1, "net": 1, "match": 2, "title": 2, "launcher": 3}
MATCH = ["state", "field", "animation", "penalties", "rules", "driver"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def is_test(path):
    return os.path.basename(path).endswith("_test.cpp")


def match_layer(path):
    """The layer of a path under match/: its folder's place, or the top for match/*.cpp."""
    parts = path.split("/")
    if len(parts) == 2:
        return len(MATCH)
    return MATCH.index(parts[1]) if parts[1] in MATCH else None


def upward(path, included):
    top, inc_top = path.split("/")[0], included.split("/")[0]
    if top not in PROGRAMS or inc_top not in PROGRAMS:
        return None
    if top == inc_top == "match":
        if os.path.dirname(path) == os.path.dirname(included):
            return None
        a, b = match_layer(path), match_layer(included)
        if a is None or b is None:
            return f"{path}: match/ folder not in the layer list"
        return f"{path} includes {included}, a layer above it" if b > a else None
    if top != inc_top and PROGRAMS[inc_top] >= PROGRAMS[top]:
        return f"{path} includes {included}: {inc_top}/ is not below {top}/"
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    for top in PROGRAMS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, f), root)
                if is_test(path):
                    continue
                with open(os.path.join(root, path), encoding="utf-8") as src:
                    for included in INCLUDE.findall(src.read()):
                        problem = upward(path, included)
                        if problem:
                            problems.append(problem)
                if path.startswith("match/") and match_layer(path) is None:
                    problems.append(f"{path}: match/ folder not in the layer list")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} upward include(s); the layers are listed in tools/check_layers.py and match/README.md")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
