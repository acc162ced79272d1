#!/usr/bin/env bash
# How much of one core the editor takes in the real window under a virtual X display, state by state:
# the welcome screen, the main loop, a tool waiting with the pointer on the canvas, the palette editor
# open, the block tools' flashing block and frame standing still, and a continuous drag of the Box tool's rubber band. Each figure is the editor's user + system time
# from /proc/PID/stat over SECONDS of wall time. For the drag it also counts the frames presented (a
# uprobe on SDL_RenderPresent through perf, when perf can place one) against the display's refresh.
# Not part of ./test: the figures depend on the machine and on what else runs on it.
# Usage: scripts/cpu_share.sh [TINTOR16 [DATA_DIR [SECONDS]]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$here/build/shell/tintor16}")
data=$(realpath "${2:-$here/build/data}")
seconds=${3:-5}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/DEFAULT.PAL" "$data/TOOLS.ICO" "$work/"

. "$here/tests/e2e/virtual_display.bash"
start_virtual_display 300 || { echo "no virtual display could be started" >&2; exit 1; }

(cd "$work" && exec "$binary") &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^TINTOR$' | head -n 1)
xdotool windowmove --sync "$window" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# Screen pixel (x, y) of the 320x200 picture to a window position; the picture fills the 4:3 window.
point() { echo $(((2 * $1 + 1) * WIDTH / 640)) $(((2 * $2 + 1) * HEIGHT / 400)); }
move() { xdotool mousemove --window "$window" $(point "$1" "$2"); }
click() {  # x y button
  move "$1" "$2"
  sleep 0.15
  xdotool mousedown "$3"
  sleep 0.15
  xdotool mouseup "$3"
  sleep 0.3
}

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# The share of one core over `seconds`, as a percentage with two decimals.
measure() {  # what
  sleep 1
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$clock_ticks" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-40s %6.2f %% of a core\n", what, 100 * t / hz / s }'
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

# The drag: the left button held on the canvas while the pointer circles, 100 moves a second.
drag_moves() {
  local i end=$((SECONDS + seconds + 6))
  i=0
  while [ "$SECONDS" -lt "$end" ]; do
    xdotool mousemove --window "$window" $(point $((150 + (i % 60))) $((60 + (i % 40)))) 2>/dev/null
    i=$((i + 1))
    sleep 0.01
  done
}
xdotool mousedown 1
drag_moves &
drag_pid=$!
measure "Box drag, the pointer moving"
sdl=$(ldd "$binary" | awk '/libSDL2/ { print $3 }')
if [ -n "$sdl" ] && perf probe -q -x "$sdl" SDL_RenderPresent 2>/dev/null; then
  presents=$(perf stat -x, -e probe_libSDL2:SDL_RenderPresent -p "$app_pid" sleep 2 2>&1 | awk -F, '{ print $1 }')
  echo "Box drag: $((presents / 2)) frames presented a second"
  perf probe -q -d 'probe_libSDL2:*' 2>/dev/null || true
fi
wait "$drag_pid" || true
xdotool mouseup 1
