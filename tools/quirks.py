#!/usr/bin/env python3
"""Writes QUIRKS.md from the `// Quirk:`, `// Choice:` and `// Fix:` comments of the sources.

    tools/quirks.py            rewrites QUIRKS.md
    tools/quirks.py --check    exits 1 (and shows the difference) when QUIRKS.md is out of date
    tools/quirks.py --help     shows this and writes nothing

`Quirk:` marks an odd rule kept as written, `Choice:` what the code decides where the rules say
nothing (or cannot be followed), `Fix:` where it does better than the written rule. A marked
comment is a line of its own starting with one of them; the comment lines right below it (up
to a blank comment line, another mark or code) belong to it. The text above the first list
heading of QUIRKS.md is kept as it is.
"""
import difflib
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "QUIRKS.md")
# The lists, in order: the mark and its heading.
SECTIONS = [("Quirk", "## Kept as written"), ("Choice", "## Our choices where the rules are silent"),
            ("Fix", "## Mended")]
KEPT = SECTIONS[0][1]
DEFAULT_INTRO = "# Kept quirks and deliberate mends\n"
MARK = re.compile(r"^\s*// (Quirk|Choice|Fix): (.*)$")
TRAILING = re.compile(r"\S.*;?\s*// (Quirk|Choice|Fix):")


def sources():
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
                         cwd=ROOT, capture_output=True, text=True, check=True).stdout
    # A path is listed once per stage while a merge is unresolved: each counts once.
    return sorted({p for p in out.split() if os.path.exists(os.path.join(ROOT, p))})


def entries():
    found = {kind: [] for kind, _ in SECTIONS}
    problems = []
    for path in sources():
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        i = 0
        while i < len(lines):
            m = MARK.match(lines[i])
            if not m:
                if TRAILING.search(lines[i]) and not lines[i].lstrip().startswith("//"):
                    problems.append(f"{path}:{i + 1}: a Quirk/Choice/Fix comment at the end of a line; "
                                    "give it a line of its own")
                i += 1
                continue
            kind, text = m.group(1), [m.group(2).strip()]
            i += 1
            while i < len(lines):
                more = re.match(r"^\s*//(.*)$", lines[i])
                if not more or not more.group(1).strip() or MARK.match(lines[i]):
                    break
                text.append(more.group(1).strip())
                i += 1
            found[kind].append(f"- `{path}`: {' '.join(text)}")
    return found, problems


def intro():
    try:
        with open(OUT, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return DEFAULT_INTRO
    at = text.find(KEPT)
    return text[:at] if at >= 0 else DEFAULT_INTRO


def render():
    found, problems = entries()
    text = intro().rstrip("\n") + "\n"
    for kind, heading in SECTIONS:
        text += "\n" + heading + "\n\n" + "\n".join(found[kind]) + "\n"
    return text, problems


def main():
    args = sys.argv[1:]
    if args in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if args not in ([], ["--check"]):
        print(f"quirks.py: unknown argument {' '.join(args)} (use --check, or none to rewrite QUIRKS.md; "
              "--help shows the usage)", file=sys.stderr)
        return 2
    text, problems = render()
    for p in problems:
        print(p, file=sys.stderr)
    if args == ["--check"]:
        with open(OUT, encoding="utf-8") as f:
            current = f.read()
        if current != text:
            sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                       "QUIRKS.md", "QUIRKS.md (from the comments)"))
            print("QUIRKS.md disagrees with the Quirk/Choice/Fix comments: run tools/quirks.py", file=sys.stderr)
            return 1
        return 1 if problems else 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
