#!/usr/bin/env python3
"""The prompt's library exports only what input/toolkit_exports.txt names.

Usage: input_toolkit_exports_check.py LIB_DIR SOURCE_ROOT

libinput_toolkit.so is loaded by the input module, not by start-up, so the modules' check
(scripts/check_exports.py) does not see it; this applies the same rule to it with the same reader.
"""

import pathlib
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    lib_dir, root = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    sys.path.insert(0, str(root / "scripts"))
    import check_exports

    problems = check_exports.check_module(
        lib_dir / "libinput_toolkit.so", root / "input" / "toolkit_exports.txt"
    )
    for problem in problems:
        print(problem)
    print(f"libinput_toolkit.so checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
