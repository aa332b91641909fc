#!/usr/bin/env python3
"""Writes QUIRKS.md from the `// Quirk:` and `// Fix:` comments of the sources.

    tools/quirks.py            rewrites QUIRKS.md
    tools/quirks.py --check    exits 1 (and shows the difference) when QUIRKS.md is out of date

A marked comment is a line of its own starting with `// Quirk:` or `// Fix:`; the comment lines
right below it (up to a blank comment line, another mark or code) belong to it. The text above
the first list heading of QUIRKS.md is kept as it is.
"""
import difflib
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "QUIRKS.md")
KEPT, MENDED = "## Kept as written", "## Mended"
DEFAULT_INTRO = "# Kept quirks and deliberate mends\n"
MARK = re.compile(r"^\s*// (Quirk|Fix): (.*)$")
TRAILING = re.compile(r"\S.*;?\s*// (Quirk|Fix):")


def sources():
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
                         cwd=ROOT, capture_output=True, text=True, check=True).stdout
    # A path is listed once per stage while a merge is unresolved: each counts once.
    return sorted({p for p in out.split() if os.path.exists(os.path.join(ROOT, p))})


def entries():
    found = {"Quirk": [], "Fix": []}
    problems = []
    for path in sources():
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        i = 0
        while i < len(lines):
            m = MARK.match(lines[i])
            if not m:
                if TRAILING.search(lines[i]) and not lines[i].lstrip().startswith("//"):
                    problems.append(f"{path}:{i + 1}: a Quirk/Fix comment at the end of a line; give it a line of its own")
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
    text = intro().rstrip("\n") + "\n\n" + KEPT + "\n\n" + "\n".join(found["Quirk"]) + "\n\n"
    text += MENDED + "\n\n" + "\n".join(found["Fix"]) + "\n"
    return text, problems


def main():
    text, problems = render()
    for p in problems:
        print(p, file=sys.stderr)
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        with open(OUT, encoding="utf-8") as f:
            current = f.read()
        if current != text:
            sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                       "QUIRKS.md", "QUIRKS.md (from the comments)"))
            print("QUIRKS.md disagrees with the Quirk/Fix comments: run tools/quirks.py", file=sys.stderr)
            return 1
        return 1 if problems else 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
