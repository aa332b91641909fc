#!/usr/bin/env python3
"""Fails when a routine of match/README.md's table is not defined in the file the table names.

    tools/check_routine_map.py [source root]
"""
import os
import re
import sys

ROW = re.compile(r"^\| `(\w+)` \| `([\w/.]+)` \|$")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "match", "README.md"), encoding="utf-8") as f:
        rows = [m.groups() for m in map(ROW.match, f.read().split("\n")) if m]
    problems = []
    for name, path in rows:
        try:
            with open(os.path.join(root, path), encoding="utf-8") as src:
                text = src.read()
        except OSError:
            problems.append(f"match/README.md: {name}: no file {path}")
            continue
        # A definition: the name, its parameters, then the body (not a call or a declaration).
        if not re.search(r"^[\w:<>,&* ]*\b" + name + r"\s*\([^;{}]*\)\s*(const\s*)?\{", text, re.M):
            problems.append(f"match/README.md: {name} is not defined in {path}")
    for p in problems:
        print(p)
    if not rows:
        print("match/README.md: no routine table found")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
