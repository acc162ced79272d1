#!/usr/bin/env bash
# The real window under a virtual X display, driven with xdotool: a start with a DEFAULT.PAL that cannot
# be read (its message readable, the editor then fully started in the VGA colours); Zoom, then Undo, which
# takes the Zoom edit back; a held arrow of the palette editor, which repeats at a pace a person can stop;
# a second editor in the same folder, told in a message box that the first runs there; and SIGTERM while Zoom
# edits, after which LASTPIC.BSV holds the edit and ZOOM.BSV is gone.
# Usage: start_and_end_window.sh TINTOR16 DATA_DIR
set -euo pipefail
binary=$1
data=$2
. "$(dirname "$0")/editor_window.bash"
prepare_folder "$data" "$work"
rm "$work/DEFAULT.PAL"
mkfifo "$work/DEFAULT.PAL"

# The picture to start from: colour (7x + 3y) mod 15 at (x, y).
python3 - "$work/PICT.BSV" <<'PY'
import struct, sys
pixels = bytes((7 * x + 3 * y) % 15 for y in range(200) for x in range(320))
data = struct.pack("<HH", 320 * 8, 200) + pixels
open(sys.argv[1], "wb").write(struct.pack("<BHHH", 0xFD, 0, 0, len(data)) + data)
PY

start_editor "$binary" "$work" 320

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
key() {
  xdotool key --window "$window" "$1"
  sleep 0.3
}
type_keys() {  # text (letters only), then Enter
  xdotool type --window "$window" --delay 80 "$1"
  xdotool key --window "$window" Return
  sleep 0.4
}
grab() {
  import -window "$window" "$work/frame.png"
}
# The colour the window shows at screen pixel (x, y), as "R,G,B", in the last frame grabbed.
colour_at() {
  local wx wy
  wx=$(window_x "$1")
  wy=$(window_y "$2")
  convert "$work/frame.png" -format "%[fx:int(255*p{$wx,$wy}.r)],%[fx:int(255*p{$wx,$wy}.g)],%[fx:int(255*p{$wx,$wy}.b)]" info:
}
expect_shown() {  # x y colour what
  grab
  local colour
  colour=$(colour_at "$1" "$2")
  [ "$colour" = "$3" ] || fail "$4: the window shows $colour at ($1, $2), not $3"
}
# How many white pixels the window shows in the prompt area's first row of text.
white_in_prompt_row() {
  grab
  convert "$work/frame.png" -crop "${WIDTH}x$(( 8 * HEIGHT / 200 ))+0+$(( 184 * HEIGHT / 200 ))" +repage \
    -fill black +opaque white -fill white -opaque white -format "%[fx:int(mean*w*h)]" info:
}

# The message names DEFAULT.PAL in white on black, readable; the frame of the canvas is white too.
key space
sleep 0.7
[ "$(white_in_prompt_row)" -gt 200 ] || fail "the message about DEFAULT.PAL cannot be seen"
expect_shown 50 70 "255,255,255" "the canvas frame in the VGA colours"
key space
[ "$(white_in_prompt_row)" -eq 0 ] || fail "the message stayed after the key"
[ -p "$work/DEFAULT.PAL" ] || fail "the FIFO under DEFAULT.PAL was touched"

# Load PICT.BSV as the whole picture: kind B, the name, not appended, not in the box.
press 9 85 1
key b
type_keys pict
key n
key n

# Zoom: the frame placed at (60, 90), colour 4 picked, the region's first pixel painted, the edit ended on
# the small copy; the picture then shows the edit. Undo, started from the panel, takes it back.
press 28 140 1
point 60 90
sleep 0.3
press 60 90 1
press 145 150 1
press 53 42 1
press 60 10 1
expect_shown 60 90 "170,0,0" "the Zoom edit written back"
press 9 104 1
point 9 130
press 9 158 1
expect_shown 60 90 "0,0,0" "the picture after Undo"

# The palette editor on colour 4 (green 0): green's up arrow held for three seconds steps once, waits one
# to two seconds, then runs twenty steps a second; it used to reach 63 between two frames.
press 145 150 3
point 105 150
xdotool mousedown 1
sleep 3
xdotool mouseup 1
sleep 0.3
grab
green=$(colour_at 240 160 | cut -d, -f2)
level=$(( (green * 63 + 127) / 255 ))
[ "$level" -ge 10 ] && [ "$level" -le 55 ] || fail "three seconds of holding gave green $level"
press 240 160 1
echo "start-up message, Zoom and Undo, palette hold (green $level after 3 s): ok"

# A second editor started in the same folder, as from the desktop's menu: a message box says that TINTOR is
# already running there, and once it is closed the second ends in failure, having touched no file; the first
# goes on.
folder_state() { (cd "$work" && ls -li --time-style=full-iso && find . -maxdepth 1 -type f -exec md5sum {} +); }
before=$(folder_state)
(cd "$work" && exec "$binary" >"$work.second" 2>&1) &
second_pid=$!
box=""
for _ in $(seq 100); do
  # xdotool does not find the box by its name: the window system's own list does.
  for id in $(xwininfo -root -children | awk '/ "TINTOR": / {print $1}'); do
    [ $((id)) -ne "$window" ] && box=$((id))
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box from the second editor"
sleep 0.5
import -window "$box" "$work.box.png"
text_pixels=$(convert "$work.box.png" -colorspace gray -threshold 60% -format "%[fx:int(mean*w*h)]" info:)
[ "$text_pixels" -gt 300 ] || fail "the message box shows no text ($text_pixels light pixels)"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
second_status=0
timeout 10 tail --pid="$second_pid" -f /dev/null || fail "the second editor did not end after its box"
wait "$second_pid" || second_status=$?
[ "$second_status" -eq 1 ] || fail "the second editor ended with status $second_status"
grep -qx "tintor: TINTOR is already running in this folder." "$work.second" || fail "stderr: $(cat "$work.second")"
[ "$(folder_state)" = "$before" ] || fail "the second editor touched the folder"
rm -f "$work.second" "$work.box.png"
kill -0 "$app_pid" || fail "the first editor ended"
echo "a second editor in the folder: told in a box, nothing touched: ok"

# SIGTERM while Zoom edits: the edit goes into the picture, which is kept in LASTPIC.BSV.
press 28 140 1
point 200 60
sleep 0.3
press 200 60 1
press 145 150 1
press 53 42 1
kill -TERM "$app_pid"
expect_editor_ended SIGTERM
for name in ZOOM.BSV FULL.BSV NOTFULL.BSV NFULL.BSV; do
  if ls "$work" | grep -qix "$name"; then fail "$name was left behind after SIGTERM"; fi
done
python3 - "$work/LASTPIC.BSV" <<'PY' || fail "LASTPIC.BSV does not hold the picture with the Zoom edit"
import sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 7 + 4 + 64000, len(data)
pixels = data[11:]
assert pixels[60 * 320 + 200] == 4, pixels[60 * 320 + 200]
assert pixels[90 * 320 + 60] == (7 * 60 + 3 * 90) % 15
PY
echo "SIGTERM while Zoom edits: the edit kept in LASTPIC.BSV"
