#!/usr/bin/env bash
# The long fuzzing run: every fuzz target for RUNS executions (10,000,000 unless given), all at once, from its
# seed corpus. Prints each target's runs, time and executions a second; exits non-zero on any finding, which
# stays in build-fuzz/runs/TARGET/ with the log.
#   scripts/fuzz_long.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
tintor_install_packages clang libclang-rt-14-dev cmake ninja-build pkg-config libsdl2-dev libpng-dev
. scripts/fuzz.sh
runs=${1:-10000000}
mapfile -t targets < <(tintor_fuzz_targets)
tintor_build_fuzz "${targets[@]}"
tintor_run_all_fuzz -runs="$runs"
