#!/usr/bin/env bash
# Ctrl+F5 in the real window under a virtual X display: on the welcome screen it does nothing (the welcome
# still waits for its key); during the Load command's one-key question it writes TINTOR00.PNG (an indexed
# 320x200 PNG of the screen), shows the name over the prompt area for about two seconds, and leaves the
# question waiting as it was; held down it takes one screenshot, not a stream. Set KEEP_SHOTS=DIR to keep
# the captures of the window.
# Usage: screenshot_window.sh TINTOR16 DATA_DIR
set -euo pipefail
binary=$1
data=$2
. "$(dirname "$0")/editor_window.bash"
shots=${KEEP_SHOTS:-$work/shots}
mkdir -p "$shots"
prepare_folder "$data" "$work/project"
start_editor "$binary" "$work/project" 260

capture() {  # name
  import -window "$window" "$shots/$1.png"
}
# The window's captures differ somewhere in the rows of the prompt area, or not at all.
prompt_area_differs() {  # a b
  local rows=$(( HEIGHT * 16 / 200 ))
  local top=$(( HEIGHT - rows ))
  local difference
  difference=$(compare -metric AE -crop "${WIDTH}x${rows}+0+${top}" "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)
  [ "${difference%% *}" != "0" ]
}
click() {  # screen x y
  xdotool mousemove --window "$window" $(( (2 * $1 + 1) * WIDTH / 640 )) $(( (2 * $2 + 1) * HEIGHT / 400 ))
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.4
}

# The welcome text screen: nothing is taken and the key does not end the wait.
xdotool key --window "$window" ctrl+F5
sleep 0.5
[ -z "$(ls "$work/project" | grep -i '^tintor')" ] || fail "Ctrl+F5 on the welcome screen wrote a file"
[ "$(ls "$work/project" | grep -ci '^nfull.bsv$')" -eq 0 ] || fail "Ctrl+F5 ended the welcome screen's wait"
xdotool key --window "$window" space
sleep 1

click 9 85    # LOAD: "Load (B)SV, (G)IF, or (P)alette?" waits for one key
sleep 0.5
capture question
xdotool key --window "$window" ctrl+F5
sleep 0.4
capture notice
[ -f "$work/project/TINTOR00.PNG" ] || fail "Ctrl+F5 wrote no TINTOR00.PNG"
info=$(identify -format '%m %w %h %[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' "$work/project/TINTOR00.PNG")
[ "$info" = "PNG 320 200 3 8" ] || fail "TINTOR00.PNG is not an indexed 320x200 picture: $info"
prompt_area_differs question notice || fail "no notice of the screenshot over the prompt area"
sleep 2.5
capture after
prompt_area_differs question after && fail "two seconds later the prompt area is not as it was"
compare -metric AE "$shots/question.png" "$shots/after.png" null: >/dev/null 2>&1 ||
  fail "two seconds later the window is not as it was"

# Held down, the key repeats; one screenshot is taken.
xdotool keydown --window "$window" ctrl+F5
sleep 1.2
xdotool keyup --window "$window" ctrl+F5
sleep 0.3
[ "$(ls "$work/project" | grep -ci '^tintor..\.png$')" -eq 2 ] || fail "a held Ctrl+F5 took more than one screenshot"

# The question still waits for its key: P asks for a palette's name, and its prompt stays in sight while the
# notice shows. Once the notice is gone, the prompt area holds the new question.
xdotool key --window "$window" p
sleep 0.3
capture palette_question
xdotool type --window "$window" --delay 150 nosuch
sleep 2.5
capture palette_answer
prompt_area_differs question palette_answer || fail "the Load question did not take its key after Ctrl+F5"
xdotool key --window "$window" Return
sleep 0.6
capture missing_palette
xdotool key --window "$window" space
sleep 0.4
click 9 9     # EXIT
expect_editor_ended Exit
echo "screenshot in the window: ok"
