#!/usr/bin/env python3
"""Rejects empty catch-alls in production code.

A `catch (...)` or `catch (const std::exception&)` whose block is empty or holds only comments
swallows every failure without a word, a missing core service and exhausted memory included. A
step that absorbs failures names them through common::absorb (common/absorb.h) instead.

Usage: check_error_policy.py ROOT...  Scans the C++ sources (.cpp, .h) under each ROOT, leaving
out test code (folders named tests, testing, bench, fuzz) and build folders (build*). Prints one
line per offending catch, as path:line, and exits with status 1 when there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h")
TEST_FOLDERS = {"tests", "testing", "bench", "fuzz"}

CATCH = re.compile(r"\bcatch\s*\(")
# What a catch-all names: everything, or std::exception by reference (const or not, named or not).
CATCH_ALL = re.compile(r"^\s*(\.\.\.|(const\s+)?std::exception\s*(const\s*)?&\s*\w*)\s*$")


def code_only(text):
    """The text with comments, string and character literals blanked; newlines stay."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2 : open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(code, start, opening, closing):
    """Index of the bracket that closes the one at `start`, or -1."""
    depth = 0
    for i in range(start, len(code)):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return -1


def empty_catch_alls(text):
    """Line numbers of the catch-alls whose block holds no code."""
    code = code_only(text)
    lines = []
    for found in CATCH.finditer(code):
        open_paren = found.end() - 1
        close_paren = matching(code, open_paren, "(", ")")
        if close_paren < 0 or not CATCH_ALL.match(code[open_paren + 1 : close_paren]):
            continue
        open_brace = close_paren + 1
        while open_brace < len(code) and code[open_brace].isspace():
            open_brace += 1
        if open_brace >= len(code) or code[open_brace] != "{":
            continue
        close_brace = matching(code, open_brace, "{", "}")
        if close_brace >= 0 and not code[open_brace + 1 : close_brace].strip():
            lines.append(code.count("\n", 0, found.start()) + 1)
    return lines


def production_sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if name not in TEST_FOLDERS and not name.startswith(("build", "."))
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def main(roots):
    if not roots:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = 0
    for root in roots:
        for path in production_sources(root):
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for line in empty_catch_alls(text):
                print(f"{path}:{line}: empty catch-all; name what the step absorbs "
                      "(common/absorb.h)")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
