#!/usr/bin/env python3
"""Fails when a routine of match/README.md's tables is not defined in the file the table names.

    tools/check_routine_map.py [source root]

The routine table gives one routine and its file a row; the topic table names a file after the
routines it holds: "`AfterPlayBook`, `ChangeOfPossession` (`driver/booking.cpp`)". A name (or
constant, k...) in backticks counts once the file after it is named.
"""
import os
import re
import sys

ROW = re.compile(r"^\| `(\w+)` \| `([\w/.]+)` \|$")
TOPIC = re.compile(r"^\| [a-z][\w -]* \| (.*) \|$")
NAME_OR_FILE = re.compile(r"`(\w+)`|\(`([\w/]+\.(?:cpp|h))`\)")


def topic_rows(text):
    """(name, path) of every name of the topic table with the file named after it."""
    out = []
    for line in text.split("\n"):
        m = TOPIC.match(line)
        if not m:
            continue
        waiting = []
        for name, path in NAME_OR_FILE.findall(m.group(1)):
            if name:
                waiting.append(name)
            else:
                out += [(n, "match/" + path) for n in waiting]
                waiting = []
    return out


def defines(text, name):
    if name.startswith("k"):  # a constant
        return re.search(r"\b" + name + r"\s*=", text) is not None
    # A definition: the name, its parameters, then the body (not a call or a declaration).
    return re.search(r"^[\w:<>,&* ]*\b" + name + r"\s*\([^;{}]*\)\s*(const\s*)?\{", text, re.M) is not None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "match", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    rows = [m.groups() for m in map(ROW.match, readme.split("\n")) if m]
    topics = topic_rows(readme)
    problems = []
    for name, path in rows + topics:
        try:
            with open(os.path.join(root, path), encoding="utf-8") as src:
                text = src.read()
        except OSError:
            problems.append(f"match/README.md: {name}: no file {path}")
            continue
        if not defines(text, name):
            problems.append(f"match/README.md: {name} is not defined in {path}")
    for p in problems:
        print(p)
    if not rows or not topics:
        print("match/README.md: no routine table or no topic table found")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
