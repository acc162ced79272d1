#!/usr/bin/env python3
"""Prints the editor's start beside its floor: the time from starting the program to its first frame shown
in the window, against a bare SDL2 program that shows one frame with the cheapest renderer, under a
virtual X display (Xvfb), as the ratio of their medians measured in one run.

Both programs run in turn, in a random order each round, with a library preloaded into them
(bench/first_frame/first_present.cpp) that reads the monotonic clock once the first SDL_RenderPresent has
returned and ends the program; the time counts from just before the program is started. The first round
is not counted (the files are then read from the disk). The programs come from a Release tree (built here
when it is missing, as scripts/bench_ratios.py builds it). Fails when the ratio is above its target.

Usage: scripts/first_frame.py [--build DIR] [--rounds N]
"""
import argparse
import os
import pathlib
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_ratios import build

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = 1.1
TARGETS = ["tintor16", "tintor_data", "bare_window", "first_present"]


class VirtualDisplay:
    """Xvfb on a display number it picks itself (it tells which through a pipe)."""

    def __enter__(self) -> str:
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        if not number:
            self.server.kill()
            sys.exit("Xvfb did not start")
        return f":{number}"

    def __exit__(self, *_) -> None:
        self.server.terminate()
        self.server.wait()


def first_frame_ms(command: list[str], env: dict[str, str], cwd: pathlib.Path) -> float:
    """Milliseconds from starting the command to its first frame shown."""
    read, write = os.pipe()
    env = {**env, "FIRST_PRESENT_FD": str(write)}
    began = time.monotonic_ns()
    program = subprocess.Popen(command, env=env, cwd=cwd, pass_fds=[write], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as told:
        shown = told.readline().strip()
    try:
        program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    if not shown:
        sys.exit(f"{command[0]} showed no frame")
    return (int(shown) - began) / 1e6


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build-release")
    parser.add_argument("--rounds", type=int, default=21)
    options = parser.parse_args()
    build(options.build, TARGETS)

    editor = [str(options.build / "shell" / "tintor16")]
    bare = [str(options.build / "bench" / "bare_window")]
    times: dict[str, list[float]] = {"editor": [], "bare": []}
    with tempfile.TemporaryDirectory() as work, VirtualDisplay() as display:
        folder = pathlib.Path(work)
        for name in ("DEFAULT.PAL", "TOOLS.ICO"):
            shutil.copy(options.build / "data" / name, folder / name)
        env = {**os.environ, "DISPLAY": display,
               "LD_PRELOAD": str(options.build / "bench" / "libfirst_present.so")}
        for round_number in range(options.rounds + 1):
            order = [("editor", editor), ("bare", bare)]
            random.shuffle(order)
            for name, command in order:
                ms = first_frame_ms(command, env, folder)
                if round_number > 0:
                    times[name].append(ms)
    editor_ms = statistics.median(times["editor"])
    bare_ms = statistics.median(times["bare"])
    ratio = editor_ms / bare_ms
    verdict = "ok" if ratio <= TARGET else "MISSED"
    print(f"start to the first frame, median of {options.rounds}: editor {editor_ms:.1f} ms, "
          f"bare SDL2 window {bare_ms:.1f} ms, ratio {ratio:.2f}x (target {TARGET:.1f}x) {verdict}")
    return 0 if verdict == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
