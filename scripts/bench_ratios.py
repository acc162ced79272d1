#!/usr/bin/env python3
"""Prints each hot path beside its floor, as the ratio of their median times measured in one run.

Every benchmark BM_X that has a BM_X_Floor beside it (BM_X/arg beside BM_X_Floor/arg too) is a pair. The
benchmark programs run in a Release tree (built here when it is missing) with repetitions interleaved at
random, so that a pair shares whatever else the machine does meanwhile; the median of the repetitions
stands for each. A path with a target fails the command when its ratio is above it.

Usage: scripts/bench_ratios.py [--build DIR] [--repetitions N] [--min-time SECONDS] [PROGRAM ...]
PROGRAM names benchmark programs of DIR/bench (editor_paths and file_round_trip unless given).
"""
import argparse
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
PROGRAMS = ["editor_paths", "file_round_trip"]
# The most each path may take, as a multiple of its floor.
TARGETS = {
    "BM_ViewSwitch": 1.5,
    "BM_UndoSnapshot": 1.5,
    "BM_DragPass": 1.5,
    "BM_FloodFill": 10.0,
    "BM_ComposeFrame": 1.3,
}
FLOOR = "_Floor"


def build(build_dir: pathlib.Path, programs: list[str]) -> None:
    if not (build_dir / "build.ninja").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DTINTOR_BUILD_TESTS=OFF"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "--target", *programs], check=True,
                   stdout=subprocess.DEVNULL)


def median_times(program: pathlib.Path, repetitions: int, min_time: float) -> dict[str, float]:
    """The median real time of each benchmark of the program, in nanoseconds, in the program's order."""
    listed = subprocess.run([str(program), "--benchmark_list_tests=true"], check=True, capture_output=True,
                            text=True).stdout.split()
    # A program may print a table of its own; the JSON goes to a file beside it.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run = subprocess.run(
            [str(program), f"--benchmark_out={out.name}", "--benchmark_out_format=json",
             f"--benchmark_repetitions={repetitions}", f"--benchmark_min_time={min_time}",
             "--benchmark_enable_random_interleaving=true"],
            capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{program.name} failed:\n{run.stderr}")
        runs = json.load(open(out.name))["benchmarks"]
    units = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times: dict[str, list[float]] = {name: [] for name in listed}
    for run in runs:
        if run.get("run_type") == "iteration":
            times.setdefault(run["run_name"], []).append(run["real_time"] * units[run["time_unit"]])
    return {name: statistics.median(values) for name, values in times.items() if values}


def pairs(times: dict[str, float]) -> list[tuple[str, str]]:
    found = []
    for name in times:
        base, _, argument = name.partition("/")
        if base.endswith(FLOOR):
            continue
        floor = base + FLOOR + ("/" + argument if argument else "")
        if floor in times:
            found.append((name, floor))
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build-release")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--min-time", type=float, default=0.2)
    parser.add_argument("programs", nargs="*", default=PROGRAMS)
    options = parser.parse_args()

    build(options.build, options.programs)
    missed = []
    print(f"{'path':<32} {'median':>12} {'floor':>12} {'ratio':>7} {'target':>7}")
    for program in options.programs:
        times = median_times(options.build / "bench" / program, options.repetitions, options.min_time)
        for path, floor in pairs(times):
            ratio = times[path] / times[floor]
            target = TARGETS.get(path.partition("/")[0])
            verdict = "" if target is None else ("ok" if ratio <= target else "MISSED")
            if verdict == "MISSED":
                missed.append(path)
            target_text = f"{target:.1f}x" if target is not None else "-"
            print(f"{path:<32} {times[path] / 1e3:>9.2f} us {times[floor] / 1e3:>9.2f} us "
                  f"{ratio:>6.2f}x {target_text:>7} {verdict}")
    if missed:
        print("above target: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
