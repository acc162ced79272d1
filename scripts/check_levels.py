#!/usr/bin/env python3
"""Checks that every include of the program's own headers runs down the levels, never up or sideways.

The folders are the levels, lowest first; a file may include headers of its own folder and of the folders
below it. The tools' folders stand side by side on one level and do not include each other, and so do the
editor's shell and the converter. The web page's glue (web/) stands above them both.
"""
import pathlib
import re
import sys

LEVELS = [
    ["format"],
    ["platform"],
    ["data"],
    ["editor"],
    ["colour"],
    ["tools"],
    ["draw", "blocks", "files"],
    ["shell", "convert"],
    ["web"],
]
LEVEL_OF = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main(root: pathlib.Path) -> int:
    faults = []
    for folder, level in LEVEL_OF.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in LEVEL_OF:
                    continue
                target = match.group(1)
                if target != folder and LEVEL_OF[target] >= level:
                    faults.append(f"{path.relative_to(root)}:{number}: {folder}/ includes {target}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
