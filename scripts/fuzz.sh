# The fuzz targets: one libFuzzer program for each fuzz/*.cpp, built with clang into build-fuzz/ (the whole
# build instrumented, with the address and undefined-behaviour sanitizers). Sourced by ./test and
# scripts/fuzz_long.sh, from the repository's top directory.

tintor_fuzz_targets() {
  local source
  for source in fuzz/*.cpp; do basename "$source" .cpp; done
}

tintor_build_fuzz() {
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTINTOR_BUILD_FUZZ=ON -DTINTOR_LOWER_LEVELS_ONLY=ON \
    -DTINTOR_BUILD_TESTS=OFF -DTINTOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target "$@"
}

# Runs one target from its seed corpus (fuzz/corpus/TARGET, when there is one), keeping what it finds in
# build-fuzz/runs/TARGET/ and never in the repository; further arguments go to libFuzzer (-runs=N,
# -max_total_time=S). Prints the runs and the executions a second; on a finding, the end of the log.
tintor_run_fuzz() {
  local target=$1
  shift
  local work="build-fuzz/runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  if ! "build-fuzz/fuzz/$target" -artifact_prefix="$work/" "$@" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "fuzz target $target: a finding, kept in $work/" >&2
    return 1
  fi
  local done_line
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log" | tail -n 1)
  echo "fuzz target $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/log")," \
    "$(echo "$done_line" | grep -o 'exec/s: [0-9]*'), no findings"
}

# Runs every target at once, each with the arguments given; fails when any of them finds something.
tintor_run_all_fuzz() {
  local targets
  mapfile -t targets < <(tintor_fuzz_targets)
  local pids=() target
  for target in "${targets[@]}"; do
    tintor_run_fuzz "$target" "$@" >"build-fuzz/$target.summary" 2>&1 &
    pids+=($!)
  done
  local failed=0 i
  for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "build-fuzz/${targets[$i]}.summary"
  done
  return "$failed"
}
