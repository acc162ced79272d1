#!/usr/bin/env bash
# A GIF picture larger than the screen loaded in the real window under a virtual X display: the rows past
# the screen draw nothing, yet decoding them is work, not a wait for input, so the picture is read in a
# moment (taken for waits of a tenth of a second each, its 280 rows past the screen took half a minute).
# The palette question must be there well within two seconds: the name typed then is taken whole (a key
# typed while the picture is still being read would stop it, and the name would lose its first letter).
# Usage: gif_window.sh TINTOR16 DATA_DIR
set -euo pipefail
binary=$1
data=$2
. "$(dirname "$0")/editor_window.bash"
prepare_folder "$data" "$work"

# 640 x 480 in four colours (black, white, red, blue), in stripes seven rows high, compressed by LZW.
python3 - "$work/BIG.GIF" <<'PY'
import struct, sys
width, height = 640, 480
pixels = [(y // 7) % 4 for y in range(height) for x in range(width)]
clear, end = 4, 5
size, table, next_code = 3, {(i,): i for i in range(4)}, 6
out, bits, count = bytearray(), 0, 0
def emit(code):
    global bits, count
    bits |= code << count
    count += size
    while count >= 8:
        out.append(bits & 0xFF); bits >>= 8; count -= 8
emit(clear)
string = ()
for pixel in pixels:
    if string + (pixel,) in table:
        string += (pixel,)
        continue
    emit(table[string])
    if next_code < 4096:
        table[string + (pixel,)] = next_code
        next_code += 1
        if next_code > (1 << size) and size < 12: size += 1
    else:
        emit(clear)
        size, table, next_code = 3, {(i,): i for i in range(4)}, 6
    string = (pixel,)
emit(table[string])
emit(end)
if count: out.append(bits & 0xFF)
blocks = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255] for i in range(0, len(out), 255)) + b"\0"
colours = bytes([0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255])
gif = (b"GIF87a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + colours + b"," +
       struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\2" + blocks + b";")
assert len(gif) <= 32000, len(gif)
open(sys.argv[1], "wb").write(gif)
PY

start_editor "$binary" "$work" 380
window_x() { echo $(( (4 * $1 + 1) * WIDTH / 1280 )); }
window_y() { echo $(( (2 * $1 + 1) * HEIGHT / 400 )); }
press() {  # x y
  xdotool mousemove --window "$window" "$(window_x "$1")" "$(window_y "$2")"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.3
}
xdotool key --window "$window" space
sleep 1
press 9 85
xdotool key --window "$window" g
sleep 0.3
xdotool type --window "$window" --delay 50 big
xdotool key --window "$window" Return
sleep 2
xdotool type --window "$window" --delay 50 stripes
xdotool key --window "$window" Return
for _ in $(seq 50); do [ -e "$work/STRIPES.PAL" ] && break; sleep 0.1; done
[ -e "$work/STRIPES.PAL" ] || fail "no STRIPES.PAL: the picture was still being read two seconds on ($(ls "$work" | tr '\n' ' '))"

# The canvas shows the picture's own pixels: row 50 is in stripe 7, colour 3 (blue).
import -window "$window" "$work/frame.png"
colour=$(convert "$work/frame.png" -format "%[fx:int(255*p{$(window_x 100),$(window_y 50)}.r)],%[fx:int(255*p{$(window_x 100),$(window_y 50)}.g)],%[fx:int(255*p{$(window_x 100),$(window_y 50)}.b)]" info:)
[ "$colour" = "0,0,255" ] || fail "the canvas shows $colour at (100, 50), not the picture's blue"
press 9 9
expect_editor_ended Exit
echo "gif window session: ok"
