#!/usr/bin/env bash
# The real window under a virtual X display, driven with xdotool: start (a click on the welcome screen
# first, then a key), the Box tool (the window must come back to the windowed view after the tool's
# snapshot), a colour picked, the palette editor opened with a right click and closed on the swatch, a
# Save whose name is typed around a click on the canvas (the keys after the click must arrive), then
# Exit. The program must end with status 0 and leave none of the view scratch files behind. Then ended
# from outside in every way there is: the window closed by a window manager's request, the window destroyed
# by another client (which Xlib reports as an error), SIGTERM, SIGHUP (its terminal closed) and the display
# itself gone.
# Usage: editor_window.sh TINTOR16 DATA_DIR
set -euo pipefail
binary=$1
data=$2
. "$(dirname "$0")/editor_window.bash"
prepare_folder "$data" "$work"
start_editor "$binary" "$work" 200

# Screen pixel (x, y) of the 320x200 picture to a window position; the picture fills the 4:3 window.
press() {  # x y button
  local wx wy
  wx=$(( (2 * $1 + 1) * WIDTH / 640 ))
  wy=$(( (2 * $2 + 1) * HEIGHT / 400 ))
  xdotool mousemove --window "$window" "$wx" "$wy"
  sleep 0.15
  xdotool mousedown "$3"
  sleep 0.15
  xdotool mouseup "$3"
  sleep 0.3
}

# The colour the window shows at screen pixel (x, y), as "R,G,B".
shown_colour() {
  import -window "$window" "$work/frame.png"
  convert "$work/frame.png" -format "%[fx:int(255*p{$(( (2 * $1 + 1) * WIDTH / 640 )),$(( (2 * $2 + 1) * HEIGHT / 400 ))}.r)],%[fx:int(255*p{$(( (2 * $1 + 1) * WIDTH / 640 )),$(( (2 * $2 + 1) * HEIGHT / 400 ))}.g)],%[fx:int(255*p{$(( (2 * $1 + 1) * WIDTH / 640 )),$(( (2 * $2 + 1) * HEIGHT / 400 ))}.b)]" info:
}

# The welcome screen waits for a key whatever the mouse does.
press 150 60 1
xdotool key --window "$window" space
sleep 1
# Box takes its undo snapshot through the full view and back; once the pointer rests, the window must show
# the windowed view again (the panel's border and the canvas frame), not the flash of the full view.
press 9 47 1
sleep 0.5
for place in "19 100" "50 70"; do
  colour=$(shown_colour $place)
  [ "$colour" = "255,255,255" ] || { echo "after a tool start the window shows $colour at $place" >&2; exit 1; }
done
press 108 150 1   # colour 2 from the strip
press 145 150 3   # right click on colour 4: the palette editor
press 55 150 1    # red up once
press 240 160 1   # close on the swatch, keeping the colour

# Save a dragged rectangle under a name typed in two halves with a click on the canvas between them.
press 28 86 1     # the Save cell
xdotool mousemove --window "$window" $(( (2 * 100 + 1) * WIDTH / 640 )) $(( (2 * 30 + 1) * HEIGHT / 400 ))
sleep 0.15
xdotool mousedown 1
sleep 0.15
xdotool mousemove --window "$window" $(( (2 * 140 + 1) * WIDTH / 640 )) $(( (2 * 60 + 1) * HEIGHT / 400 ))
sleep 0.15
xdotool mouseup 1
sleep 0.5
xdotool type --window "$window" --delay 50 ab
press 200 80 1
xdotool type --window "$window" --delay 50 cd
xdotool key --window "$window" Return
for _ in $(seq 30); do ls "$work" | grep -qx ABCD.BSV && break; sleep 0.1; done
ls "$work" | grep -qx ABCD.BSV || { echo "the name typed after a click at the question did not arrive: $(ls "$work" | tr '\n' ' ')" >&2; exit 1; }

press 9 9 1       # Exit

expect_editor_ended Exit
for name in FULL.BSV NOTFULL.BSV NFULL.BSV MERGE.TMP; do
  if ls "$work" | grep -qix "$name"; then echo "$name was left behind" >&2; exit 1; fi
done
ls "$work" | grep -qix OOPS.BSV || { echo "Box ran, yet OOPS.BSV is missing" >&2; exit 1; }
echo "editor window session: ok"

# Each is a request to exit: the exit sequence runs and the status is 0.
start_and_open() {
  start_editor "$binary" "$work" 200
  xdotool key --window "$window" space
  for _ in $(seq 50); do ls "$work" | grep -qix NFULL.BSV && break; sleep 0.1; done
  ls "$work" | grep -qix NFULL.BSV || { echo "the editor did not start" >&2; exit 1; }
}
expect_exit_sequence() {  # how the exit was asked for
  expect_editor_ended "$1"
  for name in FULL.BSV NOTFULL.BSV NFULL.BSV; do
    if ls "$work" | grep -qix "$name"; then echo "$name was left behind after $1" >&2; exit 1; fi
  done
  echo "editor window, $1: ok"
}

start_and_open
"$(dirname "$0")/close_window.py" "$window"
expect_exit_sequence "closing the window"

start_and_open
xdotool windowclose "$window"
expect_exit_sequence "destroying the window"

start_and_open
kill -TERM "$app_pid"
expect_exit_sequence SIGTERM

start_and_open
kill -HUP "$app_pid"
expect_exit_sequence SIGHUP

start_and_open
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
expect_exit_sequence "losing the display"
