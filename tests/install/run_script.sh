#!/usr/bin/env bash
# The repository's ./run as a command: --help tells what ./run and ./run web do and ends at once, any other
# argument is refused with that usage, and with no display it says so in TINTOR's words. None of them
# installs or builds anything: the script runs from a copy of itself and its scripts, which must stay as
# they were.
# Usage: run_script.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work" "$work.out" "$work.err"' EXIT
fail() {
  echo "./run: $*" >&2
  exit 1
}

cp "$source_dir/run" "$work/"
cp -r "$source_dir/scripts" "$work/"
listing() { (cd "$work" && find . | sort); }
before=$(listing)

run() {  # ENVIRONMENT... -- ARGUMENTS...: the status, with stdout and stderr in out and err
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  status=0
  (cd "$work" && env "${environment[@]}" timeout 60 ./run "$@" </dev/null >"$work.out" 2>"$work.err") || status=$?
}

for help in --help -h; do
  run -- "$help"
  [ "$status" -eq 0 ] || fail "$help ended with status $status: $(cat "$work.err")"
  head -n 1 "$work.out" | grep -q '^Usage: \./run \[web | --help\]$' || fail "$help printed: $(cat "$work.out")"
  grep -q '^  \./run web ' "$work.out" || fail "$help does not tell of ./run web: $(cat "$work.out")"
  [ ! -s "$work.err" ] || fail "$help wrote to stderr: $(cat "$work.err")"
done

for arguments in --bogus "web extra" picture.bsv; do
  # shellcheck disable=SC2086  # the words are the arguments
  run -- $arguments
  [ "$status" -eq 2 ] || fail "'$arguments' ended with status $status"
  grep -q "^\./run: no use for the argument" "$work.err" || fail "'$arguments' was not refused: $(cat "$work.err")"
  grep -q '^Usage: \./run' "$work.err" || fail "'$arguments' was refused without the usage"
  [ ! -s "$work.out" ] || fail "'$arguments' wrote to stdout: $(cat "$work.out")"
done

run -u DISPLAY -u WAYLAND_DISPLAY -u TINTOR_SESSION --
[ "$status" -eq 1 ] || fail "with no display it ended with status $status"
head -n 1 "$work.err" | grep -q '^tintor: no display to open a window on' ||
  fail "with no display it said first: $(head -n 1 "$work.err")"

[ "$(listing)" = "$before" ] || fail "it installed or built something: $(diff <(echo "$before") <(listing))"
echo "./run answers --help, refuses other arguments and tells of a missing display, building nothing"
