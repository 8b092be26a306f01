# SPDX-License-Identifier: MIT
# Sniffs on a real X server with two monitors of different sizes at a
# fractional scale, where the monitors' device sizes are not whole logical
# sizes: every device column and row of each monitor is covered by its own
# overlay and no other, the still picture shows without a black column,
# and the preview lies on the monitor under the pointer. Every case moves
# the real pointer, checks the whole layout on the screen and takes the
# colour, which names the device pixel it came from.
#
# Usage: x11_two_monitors_scaled.sh LAYOUT, where LAYOUT is
#   seam:  1280x1024 beside 1920x1080 at 1.75 (per-screen factors);
#   spill: 1280x1024 above 1920x1080 at 1.5 (Xft.dpi 144).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

LAYOUT=${1:?usage: $0 seam|spill}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_two_monitors_$LAYOUT"

# Each case: a name, the monitor (0 or 1) and the pointer's device
# position on the root window, the last move of the sniff.
case "$LAYOUT" in
seam)
    FIRST=1280x1024+0+0
    SECOND=1920x1080+1280+0
    export HX_SCREEN_SCALE_FACTORS="DUMMY0=1.75;DUMMY1=1.75"
    # Columns 1279 and 1280 are the seam; 731 logical columns of the
    # first monitor are 1279.25 device columns.
    STILL_POINTS="1278,500 1279,500 1280,500 1281,500 1279,1023 1280,0 3199,1079"
    CASES='
last column of the first|0|1279,500
first column of the second|1|1280,500
last column of the first, bottom row|0|1279,1023
first column of the second, top row|1|1280,0
'
    ;;
spill)
    FIRST=1280x1024+0+0
    SECOND=1920x1080+0+1024
    XFT_DPI=144
    # Rows 1023 and 1024 are the seam; 1024 device rows at 1.5 are 682.67
    # logical rows, which Qt rounds to 683.
    STILL_POINTS="641,1022 641,1023 641,1024 641,1025 1279,1023 0,1024 1919,2103"
    CASES='
first row of the lower|1|641,1024
last row of the upper|0|641,1023
middle row of the upper|0|300,512
last column and row of the upper|0|1279,1023
'
    ;;
*) hx_fail "unknown layout: $LAYOUT" ;;
esac

hx_start_monitors "$FIRST" "$SECOND"
[ -n "${XFT_DPI:-}" ] && { echo "Xft.dpi: $XFT_DPI" | timeout 5 xrdb -merge - || hx_fail "xrdb failed"; }
hx_show_position_picture
hx_start_app
# Off every point that the cases visit.
timeout 5 xdotool windowmove --sync "$HX_WIN" 500 200 || hx_fail "cannot move the main window"
sleep 0.5
case "$LAYOUT" in seam) SCALE=1.75 ;; spill) SCALE=1.5 ;; esac
hx_expect_window_scale "$SCALE" "on the first monitor"

# "X Y W H" of monitor 0 or 1 in device pixels.
monitor_rect()
{
    local m
    [ "$1" = 0 ] && m=$FIRST || m=$SECOND
    echo "$m" | tr 'x+' '  ' | awk '{ print $3, $4, $1, $2 }'
}

# The Sniff button's place on the screen: the window's bottom edge is where
# the scaled client area ends (the client area is 213 design pixels high
# and BtnPick lies at 248,8 104x35), so read it from the window and the
# scale of the first monitor.
hx_shot desktop
read -r WX WY WW WH < <(hx_window_geometry)
read -r SNIFF_X SNIFF_Y < <(awk -v s="$SCALE" -v wx="$WX" -v wy="$WY" -v wh="$WH" \
    'BEGIN { printf "%d %d\n", wx + 300 * s, wy + wh - (213 - 25) * s }')
read -r PANEL_X PANEL_Y < <(awk -v s="$SCALE" -v wx="$WX" -v wy="$WY" -v wh="$WH" \
    'BEGIN { printf "%d %d\n", wx + 256 * s, wy + wh - (213 - 95) * s }')
hx_log "main window at $WX,$WY ${WW}x$WH; Sniff at $SNIFF_X,$SNIFF_Y"

while IFS='|' read -r name monitor at; do
    [ -n "$name" ] || continue
    hx_log "case: $name"
    hx_click_screen "$SNIFF_X" "$SNIFF_Y"
    hx_wait_window '^Huelark Sniff$' 60 >/dev/null
    sleep 0.5
    # Until the first move the overlays show the still picture alone.
    hx_shot still
    base=$HX_LAST_SHOT
    for point in $STILL_POINTS; do
        hx_expect_eq "$(hx_screen_pixel "${point%,*}" "${point#*,}")" \
            "$(hx_picture_colour "${point%,*}" "${point#*,}")" "$name: still picture at $point"
    done
    x=${at%,*}
    y=${at#*,}
    # A real move from beside the point onto it.
    timeout 5 xdotool mousemove --sync $((x > 700 ? x - 40 : x + 40)) $((y > 600 ? y - 30 : y + 30)) ||
        hx_fail "$name: mousemove failed"
    sleep 0.3
    timeout 5 xdotool mousemove --sync "$x" "$y" || hx_fail "$name: mousemove to $x,$y failed"
    read -r sx sy sw sh < <(monitor_rect "$monitor")
    hx_wait_layout "$base" "$sx" "$sy" "$sw" "$sh" "$x" "$y" \
        "$name: the layout on the screen is not the still picture with one preview at $x,$y on monitor $monitor" \
        "$SCALE"
    hx_log "ok: $name: the preview at $x,$y lies on monitor $monitor"
    timeout 5 xdotool click 1 || hx_fail "$name: click failed"
    hx_wait_gone '^Huelark Sniff$'
    hx_wait_screen_pixel "$PANEL_X" "$PANEL_Y" "$(hx_picture_colour "$x" "$y")" "$name: PanelColor"
done <<<"$CASES"

hx_quit
hx_pass
