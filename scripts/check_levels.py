#!/usr/bin/env python3
"""Checks that every include of the program's own headers runs down the levels, never up, sideways or round.

The folders are the levels, lowest first; a file may include headers of its own folder and of the folders
below it. The tools' folders stand side by side on one level and do not include each other, and so do the
editor's shell and the converter. The web page's glue (web/) stands above them both.

Inside a folder the same holds at a finer grain: a subfolder (a backend, a system's file pieces, the mouse
driver) stands above the files of its folder, which never include it, and no two units (a header and its
source, by name) include each other, however long the way round.
"""
import pathlib
import re
import sys

LEVELS = [
    ["format"],
    ["dosfs"],
    ["vga"],
    ["display"],
    ["data"],
    ["editor"],
    ["colour"],
    ["tools"],
    ["draw", "blocks", "files"],
    ["shell", "convert"],
    ["web"],
]
LEVEL_OF = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def Sources(root: pathlib.Path):
    for folder in LEVEL_OF:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield folder, path


def Includes(path: pathlib.Path):
    for number, line in enumerate(path.read_text().splitlines(), 1):
        match = INCLUDE.match(line)
        if match and "/" in match.group(1):
            yield number, match.group(1)


def Unit(relative: str) -> str:
    """A header and its source are one unit: the path without its suffix."""
    return relative.rsplit(".", 1)[0]


def LevelFaults(root: pathlib.Path, folder: str, path: pathlib.Path):
    level = LEVEL_OF[folder]
    here = path.relative_to(root)
    for number, target in Includes(path):
        target_folder = target.split("/", 1)[0]
        if target_folder not in LEVEL_OF:
            continue
        if target_folder != folder and LEVEL_OF[target_folder] >= level:
            yield f"{here}:{number}: {folder}/ includes {target_folder}/"
        elif target_folder == folder and len(here.parts) == 2 and len(pathlib.PurePath(target).parts) > 2:
            yield f"{here}:{number}: {folder}/ includes its own subfolder {pathlib.PurePath(target).parent}/"


def Cycles(root: pathlib.Path, sources):
    """Every ring of units that include each other, each named once."""
    edges = {}
    for _, path in sources:
        unit = Unit(str(path.relative_to(root)))
        for _, target in Includes(path):
            if (root / target).exists() and Unit(target) != unit:
                edges.setdefault(unit, set()).add(Unit(target))
    rings, state, stack = [], {}, []

    def Visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for target in sorted(edges.get(unit, ())):
            if state.get(target) == "open":
                rings.append(stack[stack.index(target):] + [target])
            elif target not in state:
                Visit(target)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            Visit(unit)
    return [" -> ".join(ring) for ring in rings]


def main(root: pathlib.Path) -> int:
    sources = list(Sources(root))
    faults = [fault for folder, path in sources for fault in LevelFaults(root, folder, path)]
    faults += [f"units include each other: {ring}" for ring in Cycles(root, sources)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
