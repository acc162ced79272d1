#!/usr/bin/env bash
# How much of one core the editor takes in the real window under a virtual X display, state by state:
# the welcome screen, the main loop, a tool waiting with the pointer on the canvas, the palette editor
# open, the block tools' flashing block and frame standing still, and a continuous drag of the Box tool's
# rubber band. Each figure is the processor time of the editor's threads and of the X server's (which
# draws what the editor presents), read in nanoseconds from /proc/PID/task/*/schedstat over SECONDS of wall
# time, beside the floor: a bare SDL2 window (bench/first_frame/bare_window.cpp) waiting, and drawing a box
# to the pointer at most once a refresh through the same drag. For the drag it also counts the frames
# presented (a uprobe on SDL_RenderPresent through perf, when perf can place one) against the display's
# refresh. Not part of ./test: the figures depend on the machine and on what else runs on it.
# Usage: scripts/cpu_share.sh [TINTOR16 [DATA_DIR [SECONDS [BARE_WINDOW]]]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$here/build/shell/tintor16}")
data=$(realpath "${2:-$here/build/data}")
seconds=${3:-5}
bare=$(realpath "${4:-$here/build/bench/bare_window}")
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
bare_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$bare_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/DEFAULT.PAL" "$data/TOOLS.ICO" "$work/"

. "$here/tests/e2e/virtual_display.bash"
start_virtual_display 300 || { echo "no virtual display could be started" >&2; exit 1; }

# The processor time of the processes' threads, in nanoseconds.
cpu_ns() {  # pid ...
  local total=0 pid task run
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*/schedstat; do
      read -r run _ <"$task" 2>/dev/null && total=$((total + run))
    done
  done
  echo "$total"
}
# The shares of one core the program and the X server take over `seconds`, as percentages: "PROGRAM X".
shares() {  # pid
  local program_before x_before began program_after x_after ended
  program_before=$(cpu_ns "$1")
  x_before=$(cpu_ns "$xvfb_pid")
  began=$(date +%s%N)
  sleep "$seconds"
  program_after=$(cpu_ns "$1")
  x_after=$(cpu_ns "$xvfb_pid")
  ended=$(date +%s%N)
  awk -v p=$((program_after - program_before)) -v x=$((x_after - x_before)) -v wall=$((ended - began)) \
    'BEGIN { printf "%.3f %.3f\n", 100 * p / wall, 100 * x / wall }'
}
# Prints a state's figure beside its floor.
report() {  # what "EDITOR X" "FLOOR X"
  local e ex f fx
  read -r e ex <<<"$2"
  read -r f fx <<<"$3"
  awk -v what="$1" -v e="$e" -v ex="$ex" -v f="$f" -v fx="$fx" 'BEGIN {
    printf "%-40s editor %7.3f %% + X %7.3f %% = %7.3f %%   floor %7.3f %% + X %7.3f %% = %7.3f %%\n",
      what, e, ex, e + ex, f, fx, f + fx }'
}

# Screen pixel (x, y) of the 320x200 picture to a window position; the picture fills the 4:3 window.
point() { echo $(((2 * $1 + 1) * WIDTH / 640)) $(((2 * $2 + 1) * HEIGHT / 400)); }

# The floor first, alone on the display: the bare window waiting, then following the same drag.
bare_window_of() {  # pid
  timeout 20 xdotool search --sync --pid "$1" --name '^bare$' | head -n 1
}
# The drag: the left button held on the canvas while the pointer circles, 100 moves a second.
drag_moves() {  # window
  local i end=$((SECONDS + seconds + 6))
  i=0
  while [ "$SECONDS" -lt "$end" ]; do
    xdotool mousemove --window "$1" $(point $((150 + (i % 60))) $((60 + (i % 40)))) 2>/dev/null
    i=$((i + 1))
    sleep 0.01
  done
}
"$bare" --follow &
bare_pid=$!
window=$(bare_window_of "$bare_pid")
xdotool windowmove --sync "$window" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 1
floor_idle=$(shares "$bare_pid")
xdotool mousemove --window "$window" $(point 100 30) mousedown 1
drag_moves "$window" &
drag_pid=$!
sleep 1
floor_drag=$(shares "$bare_pid")
wait "$drag_pid" || true
xdotool mouseup 1
kill "$bare_pid"
wait "$bare_pid" 2>/dev/null || true
bare_pid=""

(cd "$work" && exec "$binary") &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^TINTOR$' | head -n 1)
xdotool windowmove --sync "$window" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"

move() { xdotool mousemove --window "$window" $(point "$1" "$2"); }
click() {  # x y button
  move "$1" "$2"
  sleep 0.15
  xdotool mousedown "$3"
  sleep 0.15
  xdotool mouseup "$3"
  sleep 0.3
}

measure() {  # what
  sleep 1
  report "$1" "$(shares "$app_pid")" "$floor_idle"
}

measure "welcome screen"
xdotool key --window "$window" space
sleep 1
move 30 170
measure "main loop"
click 9 47 1 # the Box cell
move 150 60
measure "Box waiting, pointer on the canvas"
click 145 150 3 # a right click on colour 4: the palette editor
move 150 100
measure "palette editor open"
click 240 160 1 # closed on the swatch
click 28 122 1  # Cut & Paste: a block cut, then resting where it can be stamped
move 100 30
xdotool mousedown 1
sleep 0.15
move 120 50
sleep 0.15
xdotool mouseup 1
move 200 80
measure "Cut & Paste, block resting on the canvas"
click 28 140 1 # Zoom: the frame resting where it can be placed
move 150 60
measure "Zoom, frame resting on the canvas"
click 9 47 1   # Box again, for the drag
move 100 30

xdotool mousedown 1
drag_moves "$window" &
drag_pid=$!
sleep 1
report "Box drag, the pointer moving" "$(shares "$app_pid")" "$floor_drag"
sdl=$(ldd "$binary" | awk '/libSDL2/ { print $3 }')
if [ -n "$sdl" ] && perf probe -q -x "$sdl" SDL_RenderPresent 2>/dev/null; then
  presents=$(perf stat -x, -e probe_libSDL2:SDL_RenderPresent -p "$app_pid" sleep 2 2>&1 | awk -F, '{ print $1 }')
  echo "Box drag: $((presents / 2)) frames presented a second"
  perf probe -q -d 'probe_libSDL2:*' 2>/dev/null || true
fi
wait "$drag_pid" || true
xdotool mouseup 1
