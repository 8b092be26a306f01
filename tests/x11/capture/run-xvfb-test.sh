#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a private Xvfb of its own, in a scratch home.
# Usage: run-xvfb-test.sh PROGRAM [Xvfb options...]
# XVFB_MONITORS="WxH+X+Y ..." splits the screen into those RandR monitors,
# as a desktop of several monitors reports them.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../../harness/shell/xserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../harness/shell/xserver.sh"
program=$1
shift
scratch=$(mktemp -d)
cleanup() {
    xs_stop_server
    rm -rf "$scratch"
}
trap cleanup EXIT
xs_make_home "$scratch"
xs_start_xvfb "$scratch" "${XVFB_SIZE:-640x480}" "$@" || { cat "$scratch/xvfb.log" >&2; exit 1; }
monitor=0
for area in ${XVFB_MONITORS:-}; do
    # The first takes the screen's one output; the others have none.
    output=none
    [ "$monitor" -gt 0 ] || output=screen
    size=${area%%+*}
    xrandr --setmonitor "M$monitor" "${size%x*}/170x${size#*x}/130+${area#*+}" "$output" >/dev/null
    monitor=$((monitor + 1))
done
(
    xs_use_home "$scratch"
    exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program"
)
