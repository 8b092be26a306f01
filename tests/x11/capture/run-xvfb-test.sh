#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a private Xvfb of its own.
# Usage: run-xvfb-test.sh PROGRAM [Xvfb options...]
set -euo pipefail
program=$1
shift
scratch=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 "$@" 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; exit 1; }
mkdir -m 700 "$scratch/runtime"
env -u WAYLAND_DISPLAY DISPLAY=":$(head -n1 "$scratch/display")" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$scratch/runtime" "$program"
