#!/usr/bin/env python3
"""Each loadable library exports only its entry and what another folder calls.

Usage: check_exports.py LIB_DIR SOURCE_ROOT

Every module's folder holds an exports.txt (the prompt's library, loaded by the input module,
input/toolkit_exports.txt). For each library, reads the dynamic symbols it defines
(nm -D --defined-only, demangled) and keeps the library's own: its C entries and the names in its
own namespace. Another folder's names that the compiler emits here as well (the core boundary's
type information, common's, an operation name's constant) are left to that folder's headers,
which decide their visibility; so are the standard library's and the toolchain's. Each kept
symbol must match one line of the list (a regular expression matched from the start of the
demangled name; # starts a comment), and each line must match at least one symbol, so that a list
never names what the library stopped exporting. Prints every symbol and every line that fails;
the exit status is 1 when any does.
"""

import pathlib
import re
import subprocess
import sys

# (library file, its list, its namespace)
LIBRARIES = tuple(
    (f"lib{module}.so", f"{module}/exports.txt", module)
    for module in (
        "bramblet", "buffer", "corvane", "drifton", "input", "inventory", "joystick", "source",
        "translation",
    )
) + (("libinput_toolkit.so", "input/toolkit_exports.txt", "input"),)

SPECIAL_PREFIXES = ("TI", "TS", "TV", "TT", "GV", "TH", "TW")
STD_SUBSTITUTIONS = ("St", "Sa", "Sb", "Ss", "Si", "So", "Sd")


def outermost_scope(mangled):
    """The first name of a mangled C++ name's scope ("std" for the standard library)."""
    rest = mangled[2:]
    if rest.startswith("TAXtl"):
        rest = rest[5:]  # a template argument's constant: the scope of its type
    elif rest[:2] in SPECIAL_PREFIXES:
        rest = rest[2:]
        if rest[:1] not in tuple("NSZ0123456789"):
            return "builtin"  # the type information of a built-in or function type
    if rest.startswith("Z"):
        rest = rest[1:]  # an entity local to a function: the function's scope
    if rest.startswith("N"):
        rest = rest[1:].lstrip("KVr")
    if rest[:2] in STD_SUBSTITUTIONS:
        return "std"
    if rest[:1].islower():
        return "operator"  # a global operator (new, delete...)
    length = re.match(r"\d+", rest)
    if not length:
        return None
    start = len(length.group(0))
    return rest[start : start + int(length.group(0))]


def is_own_symbol(mangled, namespace):
    if not mangled.startswith("_Z"):
        return mangled.startswith("tarnwick_")
    scope = outermost_scope(mangled)
    # A name this reader cannot place is kept, so that it is shown rather than passed over.
    return scope is None or scope == namespace


def defined_symbols(library, namespace):
    out = subprocess.run(
        ["nm", "-D", "--defined-only", str(library)], check=True, capture_output=True, text=True
    ).stdout
    mangled = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] != "A" and is_own_symbol(parts[2], namespace):
            mangled.add(parts[2])
    ordered = sorted(mangled)
    demangled = subprocess.run(
        ["c++filt"], input="\n".join(ordered), check=True, capture_output=True, text=True
    ).stdout.splitlines()
    return sorted(set(demangled))


def read_patterns(path):
    patterns = []
    for raw in path.read_text().splitlines():
        line = raw.split("#", 1)[0].strip()
        if line:
            patterns.append((line, re.compile(line)))
    return patterns


def check_library(library, exports_file, namespace):
    patterns = read_patterns(exports_file)
    used = set()
    problems = []
    for name in defined_symbols(library, namespace):
        hits = [text for text, rx in patterns if rx.match(name)]
        if not hits:
            problems.append(f"{library.name} exports {name!r}, which {exports_file} does not name")
        used.update(hits)
    for text, _ in patterns:
        if text not in used:
            problems.append(f"{exports_file}: {text!r} matches nothing {library.name} exports")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    lib_dir, root = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    problems = []
    checked = 0
    for library_name, list_name, namespace in LIBRARIES:
        exports_file = root / list_name
        library = lib_dir / library_name
        if not exports_file.exists():
            problems.append(f"{exports_file} is missing: every library lists what it exports")
            continue
        if not library.exists():
            problems.append(f"{library} is missing (named by {exports_file})")
            continue
        problems += check_library(library, exports_file, namespace)
        checked += 1
    for problem in problems:
        print(problem)
    print(f"{checked} libraries checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
