# SPDX-License-Identifier: MIT
# The eyedropper cursor as the X server really shows it on a screen scaled
# by SCALE (QT_SCALE_FACTOR): a window under the cursor, the pointer on it,
# and the cursor read back through XFixes. At every scale the cursor is 32
# logical pixels wide, its hotspot is the device pixel where logical pixel
# (1, 30) begins, and the server shows the picture drawn for that scale
# pixel for pixel.
#
# Usage: x11_picker_cursor.sh SCALE
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

SCALE=${1:?usage: $0 SCALE}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_picker_cursor_$SCALE"

# Side and hotspot in device pixels.
case "$SCALE" in
1) want="32 32 1 30" ;;
1.25) want="40 40 1 37" ;;
2) want="64 64 2 60" ;;
3) want="96 96 3 90" ;;
*) hx_fail "no expected cursor for scale $SCALE" ;;
esac

probe=${HUELARK_CURSOR_PROBE:-}
[ -x "$probe" ] || hx_fail "HUELARK_CURSOR_PROBE does not name the probe: '$probe'"

hx_start_xvfb 1280x1024
# hx_launch starts HUELARK_BIN, here the probe, scaled by HX_SCALE_FACTOR.
# shellcheck disable=SC2034
HX_SCALE_FACTOR=$SCALE
# shellcheck disable=SC2034
HUELARK_BIN=$probe
hx_launch
win=$(hx_wait_window '^Huelark cursor probe$')
hx_log "probe window $win"

# The server changes the cursor once the pointer is on the window; a move
# on the window, away from where the pointer starts, makes sure of it.
timeout 5 xdotool mousemove 640 512 || hx_fail "mousemove failed"
timeout 5 xdotool mousemove 700 600 || hx_fail "mousemove failed"
shown=""
for _ in $(seq 1 100); do
    shown=$(timeout 10 "$probe" read "$SCALE" "$HX_WORK/cursor.png") ||
        hx_fail "cannot read the cursor"
    [ "${shown% *}" = "$want" ] && break
    sleep 0.1
done
hx_log "the server's cursor (width height xhot yhot different): $shown"
hx_expect_eq "${shown% *}" "$want" "cursor size and hotspot in device pixels"
hx_expect_eq "${shown##* }" 0 "pixels differing from the picture for scale $SCALE"
hx_pass
