# Sourced by the window tests: starts Xvfb on a display number nobody uses, from FIRST on, exports DISPLAY
# and sets xvfb_pid. Another test may take a number at the same moment; then this Xvfb exits and the next
# number is tried. A display that answers is taken only once the server's lock names our own Xvfb: until the
# loser of such a race has exited, the winner's server answers on the number too.
start_virtual_display() {
  local first=$1
  local n
  xvfb_pid=""
  for n in $(seq "$first" $((first + 60))); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      xdotool getdisplaygeometry >/dev/null 2>&1 && break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1 &&
      [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}
