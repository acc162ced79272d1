#!/usr/bin/env bash
# The block tools in the real window under a virtual X display, driven with xdotool: a picture loaded, a
# rectangle mirrored (its outline seen on the display while the button is held), a block cut and stamped
# (seen flashing under the pointer first), one pixel edited through Zoom, and the whole picture saved from
# the full view. The saved file must hold exactly the picture those three changes make.
# Usage: block_tools_window.sh TINTOR16 DATA_DIR
set -euo pipefail
binary=$1
data=$2
. "$(dirname "$0")/editor_window.bash"
prepare_folder "$data" "$work"

# The picture to start from: colour (7x + 3y) mod 15 at (x, y), which never uses colour 15 (the outline's).
python3 - "$work/PICT.BSV" <<'PY'
import struct, sys
pixels = bytes((7 * x + 3 * y) % 15 for y in range(200) for x in range(320))
data = struct.pack("<HH", 320 * 8, 200) + pixels
open(sys.argv[1], "wb").write(struct.pack("<BHHH", 0xFD, 0, 0, len(data)) + data)
PY

start_editor "$binary" "$work" 260

# Screen pixel (x, y) of the 320x200 picture to a window position; the picture fills the 4:3 window. Across,
# the middle of the driver's unit 2x, so the pointer is at x itself, not x + 0.5 (which rounds to x + 1 for
# odd x).
window_x() { echo $(( (4 * $1 + 1) * WIDTH / 1280 )); }
window_y() { echo $(( (2 * $1 + 1) * HEIGHT / 400 )); }
point() {  # x y
  xdotool mousemove --window "$window" "$(window_x "$1")" "$(window_y "$2")"
  sleep 0.15
}
press() {  # x y button
  point "$1" "$2"
  xdotool mousedown "$3"
  sleep 0.15
  xdotool mouseup "$3"
  sleep 0.3
}
# Left button down at the first point, moved through the others, held at the last one.
drag_to() {  # x1 y1 x2 y2 ...
  point "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  shift 2
  while [ $# -gt 0 ]; do point "$1" "$2"; shift 2; done
  sleep 0.3
}
release() {
  xdotool mouseup 1
  sleep 0.4
}
type_keys() {  # text (letters only), then Enter
  xdotool type --window "$window" --delay 80 "$1"
  xdotool key --window "$window" Return
  sleep 0.4
}
key() {
  xdotool key --window "$window" "$1"
  sleep 0.3
}

# The colour the window shows at screen pixel (x, y), as "R,G,B".
shown_colour() {
  local wx wy
  wx=$(window_x "$1")
  wy=$(window_y "$2")
  import -window "$window" "$work/frame.png"
  convert "$work/frame.png" -format "%[fx:int(255*p{$wx,$wy}.r)],%[fx:int(255*p{$wx,$wy}.g)],%[fx:int(255*p{$wx,$wy}.b)]" info:
}
expect_shown() {  # x y colour what
  local colour
  colour=$(shown_colour "$1" "$2")
  [ "$colour" = "$3" ] || { echo "$4: the window shows $colour at ($1, $2), not $3" >&2; exit 1; }
}

# A preview drawn and wiped on every pass must stay on the display while the pointer rests, not blink: it
# is in every one of several captures.
expect_steady() {  # x y colour what
  local n
  for n in 1 2 3 4 5 6; do
    expect_shown "$1" "$2" "$3" "$4 (capture $n)"
    sleep 0.01
  done
}

key space
sleep 0.7
# Load PICT.BSV as the whole picture: kind B, the name, not appended, not in the box.
press 9 85 1
key b
type_keys pict
key n
key n

# Mirror left to right: a right click on the cell asks the direction. The outline shows while the button is
# held; the picture is mirrored at the release.
press 9 140 3
type_keys h
drag_to 100 40 120 60 139 79
expect_shown 120 40 "255,255,255" "the outline while dragging"
release

# Cut & Paste with PSET (the remembered mode): a 20 x 20 block cut, seen flashing under the pointer, then
# stamped. Block pixel (0, 0) is colour 5 and the picture at (250, 100) colour 10: the flash shows 15 there.
press 28 120 1
drag_to 200 20 210 30 219 39
release
point 250 100
sleep 0.3
expect_steady 250 100 "255,255,255" "the block flashing under the pointer"
press 250 60 1

# Zoom: the frame placed at (60, 90), colour 4 picked, the region's first pixel painted, the edit ended on
# the small copy.
press 28 140 1
point 60 90
sleep 0.3
expect_steady 60 90 "255,255,255" "the frame standing in for the pointer"
press 60 90 1
press 145 150 1
press 53 42 1
expect_shown 53 42 "170,0,0" "the edited cell"
press 60 10 1

# Save the whole picture from the full view, then Exit.
press 28 85 1
point 200 60
key Escape
drag_to 0 0 160 100 319 199
release
type_keys result
press 9 9 1

expect_editor_ended Exit
[ -e "$work/RESULT.BSV" ] || { echo "RESULT.BSV was not saved" >&2; exit 1; }

python3 - "$work/RESULT.BSV" <<'PY'
import sys
def pattern(x, y):
    return (7 * x + 3 * y) % 15
expected = [[pattern(x, y) for x in range(320)] for y in range(200)]
for y in range(40, 80):  # columns 100-139 mirrored
    for x in range(100, 140):
        expected[y][x] = pattern(239 - x, y)
for y in range(20):  # the block from (200, 20) stamped at (250, 60)
    for x in range(20):
        expected[60 + y][250 + x] = pattern(200 + x, 20 + y)
expected[90][60] = 4  # the zoomed pixel
data = open(sys.argv[1], "rb").read()
if len(data) != 7 + 4 + 320 * 200 or data[7:11] != bytes([0x00, 0x0A, 0xC8, 0x00]):
    sys.exit(f"RESULT.BSV is not a whole-screen block ({len(data)} bytes)")
for y in range(200):
    for x in range(320):
        got = data[11 + y * 320 + x]
        if got != expected[y][x]:
            sys.exit(f"RESULT.BSV holds {got} at ({x}, {y}), not {expected[y][x]}")
PY
echo "block tools window session: ok"
