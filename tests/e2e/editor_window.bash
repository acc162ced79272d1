# Sourced by the window tests of the editor: a working folder holding the start-up files, a virtual X
# display, and the editor started in the folder with its window at the screen's top-left. Sets `work`,
# `window`, WIDTH and HEIGHT, and `app_pid` while the editor runs; on exit everything is stopped and the
# folder removed.
. "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"

fail() { echo "$*" >&2; exit 1; }

xvfb_pid=""
app_pid=""
work=$(mktemp -d)
stop_window_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_window_session EXIT

# A folder for the editor to run in, with DEFAULT.PAL and TOOLS.ICO from DATA_DIR.
prepare_folder() {  # DATA_DIR FOLDER
  mkdir -p "$2"
  cp "$1/DEFAULT.PAL" "$1/TOOLS.ICO" "$2/"
}

# Starts the editor in FOLDER on a virtual display of its own (one is started at the first call, from
# display number FIRST_DISPLAY on) and waits for its window.
start_editor() {  # BINARY FOLDER FIRST_DISPLAY
  if [ -z "$xvfb_pid" ]; then start_virtual_display "$3" || fail "no virtual display could be started"; fi
  (cd "$2" && exec "$1") &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^TINTOR$' | head -n 1)
  xdotool windowmove --sync "$window" 0 0
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Waits for the editor to end after Exit and checks its status; the editor no longer runs afterwards.
expect_editor_ended() {  # what ended it
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the editor did not end after $1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "after $1 the editor ended with status $status"
}
