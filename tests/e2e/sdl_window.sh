#!/usr/bin/env bash
# The SDL window under a virtual X display, driven with xdotool: where the pointer lands in driver units,
# the buttons and keys the program reads, and the presented picture (4:3 aspect correction filling a 960x720
# window exactly, letterboxed with bars in a wider one, the palette's colours, the pointer drawn on top).
# Alt+Enter on this bare display, with no window manager to honour a fullscreen request, must still leave
# the picture letterboxed into the window and the pointer mapped to it, both ways; Ctrl+G lays a grid over
# it and takes it away. The display has no GPU, so OpenGL would run on a software rasterizer: the window is
# drawn by SDL's software renderer with framebuffer acceleration off, chosen without loading an OpenGL
# driver, unless the user's own SDL settings say otherwise.
# Usage: sdl_window.sh SDL_PROBE
set -euo pipefail
probe=$1
work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "sdl window: $*" >&2
  echo "--- probe output:" >&2
  cat "$work/out.log" >&2 || true
  exit 1
}

. "$(dirname "$0")/virtual_display.bash"
start_virtual_display 130 || true
[ -n "$xvfb_pid" ] || fail "no virtual display could be started"

"$probe" >"$work/out.log" 2>&1 &
probe_pid=$!
window=$(timeout 20 xdotool search --sync --name '^TINTOR$' | head -n 1)
[ -n "$window" ] || fail "the window did not appear"
for _ in $(seq 100); do grep -q '^ready$' "$work/out.log" && break; sleep 0.1; done
grep -q '^ready$' "$work/out.log" || fail "the probe did not get ready"
renderer=$(grep '^renderer ' "$work/out.log")
[ "$renderer" = "renderer software, framebuffer acceleration 0" ] || fail "with no GPU the window is drawn by: $renderer"
# Chosen without an OpenGL context, whose making would cost more than the rest of the start: no OpenGL
# driver was loaded at all.
if grep -q -E 'libGLX_mesa|_dri\.so|libLLVM' "/proc/$probe_pid/maps"; then
  fail "an OpenGL driver was loaded to choose the renderer"
fi
# The user's own choices, each in a probe of its own that is ended once it tells its renderer.
renderer_with() {  # VARIABLE=VALUE
  env "$1" "$probe" >"$work/chosen.log" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do grep -q '^ready$' "$work/chosen.log" && break; sleep 0.1; done
  kill -TERM "$pid"
  wait "$pid" || true
  grep '^renderer ' "$work/chosen.log" | cut -d' ' -f2-
}
[ "$(renderer_with SDL_RENDER_DRIVER=opengl)" = "opengl" ] || fail "SDL_RENDER_DRIVER=opengl was not kept"
[ "$(renderer_with SDL_FRAMEBUFFER_ACCELERATION=1)" = "software, framebuffer acceleration 1" ] ||
  fail "SDL_FRAMEBUFFER_ACCELERATION=1 was not kept"
xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || true

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${WIDTH}x${HEIGHT}"
}
[ "$(geometry)" = "960x720" ] || fail "window is $(geometry), not 960x720"

lines() { grep -c "^$1" "$work/out.log" || true; }
# Waits until the output holds more than N lines starting with PREFIX and prints the last of them.
await() {  # prefix count
  for _ in $(seq 50); do
    [ "$(lines "$1")" -gt "$2" ] && { grep "^$1" "$work/out.log" | tail -n 1; return; }
    sleep 0.1
  done
  fail "no new '$1' line"
}
# The driver's reading, asked for with the key "p".
reading() {
  local before
  before=$(lines pos)
  sleep 0.2
  xdotool key p
  await pos "$before"
}
expect_reading() {  # window-x window-y expected-line
  xdotool mousemove --window "$window" "$1" "$2"
  local got
  got=$(reading)
  [ "$got" = "$3" ] || fail "pointer at $1,$2: read '$got', expected '$3'"
}

# 960x720 shows the picture at 3 x 3.6: driver x = 2/3 of the window x, y = window y / 3.6.
expect_reading 480 360 "pos 320 100 0"
expect_reading 0 0 "pos 0 0 0"
expect_reading 1 1 "pos 1 0 0"
expect_reading 959 719 "pos 639 199 0"
expect_reading 300 344 "pos 200 95 0"

xdotool mousedown 1
[ "$(reading)" = "pos 200 95 1" ] || fail "left button not read as 1"
xdotool mousedown 3
[ "$(reading)" = "pos 200 95 3" ] || fail "left and right together not read as 3"
xdotool mouseup 1 mouseup 3
xdotool mousedown 2
[ "$(reading)" = "pos 200 95 4" ] || fail "middle button not read as 4"
xdotool mouseup 2
[ "$(reading)" = "pos 200 95 0" ] || fail "buttons still held after their release"

keys_before=$(lines key)
xdotool key Escape Return BackSpace Up F1 Delete a
for _ in $(seq 50); do [ "$(lines key)" -ge $((keys_before + 7)) ] && break; sleep 0.1; done
got=$(grep '^key' "$work/out.log" | tail -n 7 | tr '\n' '|')
[ "$got" = "key 1b|key 0d|key 08|key 00 48|key 00 3b|key 00 53|key 61|" ] || fail "keys read as $got"

# The presented picture, grabbed from the screen: one colour of pixel (x, y) of the grab as "R G B".
grab() {
  sleep 0.3
  import -window root -depth 8 "rgb:$work/grab.rgb"
}
colour() {  # x y
  od -An -tu1 -j $((($2 * 1280 + $1) * 3)) -N3 "$work/grab.rgb" | xargs
}
expect_colour() {  # x y "R G B" what
  local got
  got=$(colour "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: pixel $1,$2 of the window is '$got', expected '$3'"
}
fill="40 81 121"      # palette (10, 20, 30) scaled to 8 bits
border="255 255 0"    # palette (63, 63, 0)
white="255 255 255"
black="0 0 0"

# The pointer rests at driver (200, 95): pixel (100, 95) under the crosshair's open centre.
grab
expect_colour 0 0 "$border" "top-left corner of the picture"
expect_colour 959 719 "$border" "bottom-right corner of the picture"
expect_colour 4 4 "$fill" "inside the border"
expect_colour 955 715 "$fill" "inside the border"
expect_colour 301 325 "$white" "the crosshair's vertical stroke at pixel (100, 90)"
expect_colour 301 343 "$fill" "the crosshair's centre at pixel (100, 95)"
expect_colour 298 325 "$black" "the crosshair's dark outline at pixel (99, 90), beside its stroke"
expect_colour 295 325 "$fill" "the picture at pixel (98, 90), two pixels from the stroke"

await_geometry() {  # WIDTHxHEIGHT after-what
  for _ in $(seq 30); do [ "$(geometry)" = "$1" ] && return; sleep 0.1; done
  fail "after $2 the window is $(geometry), not $1"
}

# Wider than 4:3: the picture keeps its 960x720 and bars of 20 fill the sides.
xdotool windowsize --sync "$window" 1000 720 2>/dev/null || xdotool windowsize "$window" 1000 720
await_geometry 1000x720 "a resize"
expect_reading 500 360 "pos 320 100 0"
expect_reading 10 360 "pos 0 100 0"
expect_reading 990 100 "pos 639 27 0"
grab
expect_colour 10 10 "$black" "left bar"
expect_colour 19 710 "$black" "left bar"
expect_colour 20 10 "$border" "left edge of the picture"
expect_colour 979 710 "$border" "right edge of the picture"
expect_colour 980 10 "$black" "right bar"
expect_colour 999 360 "$black" "right bar"
expect_colour 24 360 "$fill" "inside the picture"

# Fullscreen with no window manager: the window is made to cover the 1280x1024 screen, the picture
# 1280x960 between bars of 32 above and below.
xdotool key alt+Return
await_geometry 1280x1024 Alt+Enter
expect_reading 640 512 "pos 320 100 0"
expect_reading 10 10 "pos 5 0 0"
expect_reading 1279 1000 "pos 639 199 0"
grab
expect_colour 640 20 "$black" "top bar in fullscreen"
expect_colour 640 34 "$border" "top edge of the picture in fullscreen"
expect_colour 640 45 "$fill" "inside the picture in fullscreen"
expect_colour 640 990 "$border" "bottom edge of the picture in fullscreen"
expect_colour 640 1000 "$black" "bottom bar in fullscreen"
# And back: the window takes its size from before, the picture letterboxed into it again.
xdotool key alt+Return
await_geometry 1000x720 "Alt+Enter again"
expect_reading 500 360 "pos 320 100 0"
grab
expect_colour 10 10 "$black" "left bar after fullscreen"
expect_colour 20 10 "$border" "left edge of the picture after fullscreen"
expect_colour 24 360 "$fill" "inside the picture after fullscreen"

# Ctrl+G: a grid over the presented picture (picture column 8 is window columns 44-46 here), its lines on
# the window's own pixels, dashed white and black a picture pixel at a time; no key for the program. Three
# more steps (16, 32 pixels) take it away.
keys_before=$(lines key)
xdotool key ctrl+g
grab
expect_colour 44 16 "$white" "the grid's line left of pixel (8, 4)"
expect_colour 44 20 "$black" "the grid's line left of pixel (8, 5)"
expect_colour 45 16 "$fill" "pixel (8, 4) beside the grid's line"
xdotool key ctrl+g ctrl+g ctrl+g
grab
expect_colour 44 16 "$fill" "pixel (8, 4) once the grid is off"
[ "$(lines key)" = "$keys_before" ] || fail "Ctrl+G reached the program as a key"

kill -TERM "$probe_pid"
status=0
wait "$probe_pid" || status=$?
probe_pid=""
[ "$status" -eq 0 ] || fail "the probe ended with status $status after SIGTERM"
[ "$(tail -n 1 "$work/out.log")" = "exit" ] || fail "SIGTERM did not reach the program as a request to exit"
echo "sdl window: ok"
