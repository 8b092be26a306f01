#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the sniff benchmark under an Xvfb of each screen size and prints its
# figures. Usage, from the source folder after a build:
#   bench/run-sniff-bench.sh [path/to/huelark_sniffbench] [WxH ...]
# Default program: build/release/bench/huelark_sniffbench; default sizes:
# 1920x1080 3840x2160. Needs Xvfb (package xvfb).
set -euo pipefail

bench=${1:-build/release/bench/huelark_sniffbench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

if [ ! -x "$bench" ]; then
    echo "no benchmark program at $bench" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

for size in "${sizes[@]}"; do
    : >"$work/display"
    # Xvfb picks a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    echo "== $size"
    env -u WAYLAND_DISPLAY DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb "$bench"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
done
