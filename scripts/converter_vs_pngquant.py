#!/usr/bin/env python3
"""Prints the converter's colour reduction beside pngquant's, measured side by side in one run.

A true-colour picture of three sizes (320 x 200, 1600 x 1200, 4096 x 4096: ImageMagick's plasma, the same
each run) is reduced to 256 colours at the VGA's 6-bit levels by tintor-convert (PNG to PNG) and by pngquant
(--posterize 2, with its own threads), dithered (pngquant's default against --dither) and not (--nofs
against no --dither). The two run in turn, in a random order each round; the first round is not counted.
For each it prints the median wall time, the processor time per wall second beside the most threads the
process had, and the mean squared error of the picture as the VGA shows it (bench/colour_error.cpp); the
converter must take no longer than pngquant, with an error at most 1.02 times pngquant's, and its processor
time per wall second must stay within its threads (none spinning). Fails when a target is missed.

The programs come from a Release tree (built here when it is missing, as scripts/bench_ratios.py builds
it); pngquant, a Debian package, is installed when missing (scripts/packages.sh).

Usage: scripts/converter_vs_pngquant.py [--build DIR] [--rounds N] [--sizes WxH,...]
"""
import argparse
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from bench_ratios import build

ROOT = pathlib.Path(__file__).resolve().parent.parent
ERROR_TARGET = 1.02
SIZES = ["320x200", "1600x1200", "4096x4096"]
MODES = {  # mode: (the converter's options, pngquant's)
    "dithered": (["--dither"], []),
    "not dithered": ([], ["--nofs"]),
}


def install_pngquant() -> None:
    subprocess.run(["bash", "-c", '. scripts/packages.sh && tintor_install_packages "${TINTOR_BENCH_PACKAGES[@]}"'],
                   cwd=ROOT, check=True)


def make_picture(size: str, path: pathlib.Path) -> None:
    subprocess.run(["convert", "-seed", "7", "-size", size, "plasma:fractal", "-blur", "0x1", f"PNG24:{path}"],
                   check=True)


class Run:
    """One run of a command: wall seconds, processor seconds, the most threads it had at once."""

    def __init__(self, command: list[str]):
        began = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.threads = 1
        watching = threading.Event()
        watcher = threading.Thread(target=self.count_threads, args=(process.pid, watching))
        watcher.start()
        _, status, usage = os.wait4(process.pid, 0)
        self.wall = time.monotonic() - began
        watching.set()
        watcher.join()
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"{command[0]} failed: {process.stderr.read().decode()}")
        process.stderr.close()
        self.cpu = usage.ru_utime + usage.ru_stime

    def count_threads(self, pid: int, done: threading.Event) -> None:
        while not done.is_set():
            try:
                self.threads = max(self.threads, len(os.listdir(f"/proc/{pid}/task")))
            except OSError:
                return
            done.wait(0.002)


def mean_squared_error(colour_error: pathlib.Path, original: pathlib.Path, reduced: pathlib.Path) -> float:
    return float(subprocess.run([str(colour_error), str(original), str(reduced)], check=True,
                                capture_output=True, text=True).stdout)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build-release")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(SIZES))
    options = parser.parse_args()
    build(options.build, ["tintor-convert", "colour_error"])
    install_pngquant()
    converter = options.build / "convert" / "tintor-convert"
    colour_error = options.build / "bench" / "colour_error"

    missed = []
    print(f"{'picture':<24} {'converter':>10} {'pngquant':>10} {'ratio':>6}  {'cpu/wall (threads)':>22}"
          f"  {'error':>8} {'pngquant':>8} {'ratio':>6}")
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work)
        for size in options.sizes.split(","):
            picture = folder / f"{size}.png"
            make_picture(size, picture)
            for mode, (ours, theirs) in MODES.items():
                out_ours = folder / "converter.png"
                out_theirs = folder / "pngquant.png"
                commands = {
                    "converter": [str(converter), str(picture), str(out_ours), *ours],
                    "pngquant": ["pngquant", "--posterize", "2", *theirs, "--force", "--output", str(out_theirs),
                                 str(picture)],
                }
                runs: dict[str, list[Run]] = {name: [] for name in commands}
                for round_number in range(options.rounds + 1):
                    order = list(commands.items())
                    random.shuffle(order)
                    for name, command in order:
                        run = Run(command)
                        if round_number > 0:
                            runs[name].append(run)
                wall = {name: statistics.median(r.wall for r in rs) for name, rs in runs.items()}
                ours_run = runs["converter"]
                cpu_per_wall = statistics.median(r.cpu / r.wall for r in ours_run)
                threads = max(r.threads for r in ours_run)
                theirs_cpu = statistics.median(r.cpu / r.wall for r in runs["pngquant"])
                error = mean_squared_error(colour_error, picture, out_ours)
                error_theirs = mean_squared_error(colour_error, picture, out_theirs)
                time_ratio = wall["converter"] / wall["pngquant"]
                error_ratio = error / error_theirs
                faults = []
                if time_ratio > 1.0:
                    faults.append("slower")
                if error_ratio > ERROR_TARGET:
                    faults.append("worse")
                if cpu_per_wall > threads:
                    faults.append("spinning")
                if faults:
                    missed.append(f"{size} {mode}: {', '.join(faults)}")
                print(f"{size + ' ' + mode:<24} {wall['converter']:>8.3f} s {wall['pngquant']:>8.3f} s "
                      f"{time_ratio:>5.2f}x  {cpu_per_wall:>5.2f} ({threads:>2}), pngquant {theirs_cpu:>5.2f}"
                      f"  {error:>8.2f} {error_theirs:>8.2f} {error_ratio:>5.3f}x {'MISSED' if faults else 'ok'}")
    if missed:
        print("missed: " + "; ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
