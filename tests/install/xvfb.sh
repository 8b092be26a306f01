# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the install tests: starts a private Xvfb on a display number the
# server picks itself (so parallel tests never collide), exports DISPLAY and
# stops the server again from the caller's cleanup through stop_xvfb.

xvfb_pid=""

# start_xvfb SCRATCH: the display number is written to a file in SCRATCH.
start_xvfb() {
  local numfile=$1/xvfb-display
  : >"$numfile"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$numfile" \
    >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local tries=0
  until [ -s "$numfile" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$1/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$numfile")"
  export DISPLAY
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
