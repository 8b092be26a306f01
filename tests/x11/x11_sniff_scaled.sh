# SPDX-License-Identifier: MIT
# Sniffs with real pointer input on a scaled screen: the colour taken is
# that of the device pixel under the hotspot, for moves, for a release
# without a move and on all four edges, and the preview square lies on the
# device pixels beside it. The root window shows a picture in which every
# pixel encodes its own position, so a colour tells where it was taken.
#
# Usage: x11_sniff_scaled.sh SCALE [HOW], where HOW is "factor" (the
# default, QT_SCALE_FACTOR=SCALE), "screens" (QT_SCREEN_SCALE_FACTORS) or
# "xft" (Xft.dpi = 96 x SCALE in the X resources).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
# shellcheck source=preview_square.sh
source "$(dirname "${BASH_SOURCE[0]}")/preview_square.sh"

SCALE=${1:?usage: $0 SCALE [factor|screens|xft]}
HOW=${2:-factor}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_sniff_scaled_${SCALE}_${HOW}"
W=1280
H=1024

# The main window's design: its client height and the points used in it,
# measured up from the window's bottom edge, which does not depend on the
# height of the menu bar.
CLIENT_H=213
SNIFF_X=300   # BtnPick 248,8 104x35
SNIFF_Y=25
PANEL_X=256   # PanelColor 248,87 104x67
PANEL_Y=95 

# Moves: "move X Y" rests the pointer near the point, then moves it there
# and clicks. "still X Y" rests the pointer on the point before the sniff
# starts and clicks without any move. "drag X Y" presses beside the point,
# moves onto it with the button held and releases there. W and H are the
# screen's device size. Odd coordinates are those that a rounded logical
# position misses at scale 2; 3 and 4 modulo 5 those it misses at 1.25.
CASES='
move 303 193
move 1139 77
move 1139 511
move 0 333
move 777 0
move W-1 419
move 123 H-1
move 0 0
move W-1 H-1
move W-1 0
move 0 H-1
still 999 139
still W-1 H-1
still 0 0
drag 1173 873
drag W-1 H-2
'

hx_start_xvfb "${W}x${H}"

picture="$HX_WORK/positions.png"
ps_write_picture "$picture" "$W" "$H"
expected_at()
{
    printf '%02X%02X%02X' $(($1 % 256)) $(($2 % 256)) $((($1 / 256) % 16 + (($2 / 256) % 16) * 16))
}

# display sets the root window's background and ends; its exit status says
# nothing useful, the screen does.
timeout 20 display -window root "$picture" 2>>"$HX_WORK/display.log"
hx_shot picture || hx_fail "screenshot failed"
hx_expect_eq "$(hx_screen_pixel 1001 773)" "$(expected_at 1001 773)" "root window pixel at 1001,773"

case "$HOW" in
factor) export HX_SCALE_FACTOR=$SCALE ;;
screens) export HX_SCREEN_SCALE_FACTORS=$SCALE ;;
xft)
    dpi=$(awk -v s="$SCALE" 'BEGIN { printf "%d", 96 * s + 0.5 }')
    echo "Xft.dpi: $dpi" | timeout 5 xrdb -merge - || hx_fail "xrdb failed"
    ;;
*) hx_fail "unknown way of scaling: $HOW" ;;
esac

hx_start_app
hx_expect_window_scale "$SCALE" "scaled by $HOW"
hx_shot desktop
read -r WX WY WW WH < <(hx_window_geometry)
# Device pixels of a point of the client area, from the window's bottom.
client_point()
{
    awk -v s="$SCALE" -v x="$1" -v y="$2" -v wx="$WX" -v wy="$WY" -v wh="$WH" -v ch="$CLIENT_H" \
        'BEGIN { printf "%d %d\n", wx + x * s, wy + wh - (ch - y) * s }'
}
read -r SNIFF_SX SNIFF_SY < <(client_point "$SNIFF_X" "$SNIFF_Y")
read -r PANEL_SX PANEL_SY < <(client_point "$PANEL_X" "$PANEL_Y")
hx_log "main window at $WX,$WY ${WW}x$WH; Sniff at $SNIFF_SX,$SNIFF_SY"

# The window under the pointer, as xdotool names it.
window_under_pointer()
{
    # shellcheck disable=SC2034  # X, Y and SCREEN are set by the eval, unused
    local X="" Y="" SCREEN="" WINDOW=""
    eval "$(timeout 5 xdotool getmouselocation --shell 2>/dev/null)"
    echo "$WINDOW"
}

ROOT_UNDER=""
wait_for_overlay()
{
    local _ now
    for _ in $(seq 1 200); do
        now=$(window_under_pointer)
        if [ -n "$now" ] && [ "$now" != "$ROOT_UNDER" ] && [ "$now" != "$HX_WIN" ]; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

wait_for_overlay_gone()
{
    local _ now
    for _ in $(seq 1 200); do
        now=$(window_under_pointer)
        [ "$now" = "$ROOT_UNDER" ] && return 0
        sleep 0.1
    done
    return 1
}

# Without --sync, which waits for ever when the pointer is already there.
pointer_to() { timeout 5 xdotool mousemove "$1" "$2" || hx_fail "mousemove to $1,$2 failed"; }

# A point beside (x, y) on the screen, for a real move onto it.
beside() { echo "$(($1 >= W / 2 ? $1 - 7 : $1 + 7)) $(($2 >= H / 2 ? $2 - 5 : $2 + 5))"; }

# The first sniff starts with a click on BtnPick, which leaves the keyboard
# focus there: later ones start with the space bar, wherever the pointer is.
focused=0
start_sniff()
{
    if [ "$focused" = 0 ]; then
        pointer_to "$SNIFF_SX" "$SNIFF_SY"
        sleep 0.1
        timeout 5 xdotool click 1 || hx_fail "click on Sniff failed"
        focused=1
    else
        timeout 5 xdotool key space || hx_fail "space on Sniff failed"
    fi
    wait_for_overlay || hx_fail "no overlay under the pointer after Sniff"
    sleep 0.2
}

pointer_to 0 0
sleep 0.2
ROOT_UNDER=$(window_under_pointer)
[ -n "$ROOT_UNDER" ] || hx_fail "xdotool names no window under the pointer"

failed=0
total=0
while read -r kind ex ey; do
    [ -n "$kind" ] || continue
    x=$(($(echo "$ex" | sed -e "s/W/$W/" -e "s/H/$H/")))
    y=$(($(echo "$ey" | sed -e "s/W/$W/" -e "s/H/$H/")))
    if [ "$x" -ge "$WX" ] && [ "$x" -lt $((WX + WW)) ] && [ "$y" -ge "$WY" ] && [ "$y" -lt $((WY + WH)) ]; then
        hx_fail "case $kind $x,$y lies on the main window"
    fi
    read -r bx by < <(beside "$x" "$y")
    total=$((total + 1))
    case "$kind" in
    move)
        [ "$focused" = 1 ] && pointer_to "$bx" "$by"
        start_sniff
        pointer_to "$bx" "$by"
        sleep 0.1
        pointer_to "$x" "$y"
        sleep 0.2
        timeout 5 xdotool click 1 || hx_fail "click failed"
        ;;
    still)
        pointer_to "$x" "$y"
        sleep 0.2
        start_sniff
        timeout 5 xdotool click 3 || hx_fail "click failed"
        ;;
    drag)
        [ "$focused" = 1 ] && pointer_to "$bx" "$by"
        start_sniff
        pointer_to "$bx" "$by"
        sleep 0.1
        timeout 5 xdotool mousedown 1 || hx_fail "mousedown failed"
        sleep 0.1
        pointer_to "$x" "$y"
        sleep 0.2
        timeout 5 xdotool mouseup 1 || hx_fail "mouseup failed"
        ;;
    esac
    if ! wait_for_overlay_gone; then
        hx_log "case $kind $x,$y: the sniff did not end"
        failed=$((failed + 1))
        # End it with a click in the middle, to go on with the table.
        pointer_to $((W / 2)) $((H / 2))
        timeout 5 xdotool click 1
        wait_for_overlay_gone || hx_fail "the sniff did not end in the middle either"
        continue
    fi
    # The panel shows the colour taken once the program has drawn it.
    want=$(expected_at "$x" "$y")
    for _ in $(seq 1 50); do
        sleep 0.2
        hx_shot "$kind-$x-$y" || hx_fail "screenshot failed"
        got=$(hx_screen_pixel "$PANEL_SX" "$PANEL_SY")
        [ "$got" = "$want" ] && break
    done
    if [ "$got" = "$want" ]; then
        hx_log "ok: $kind $x,$y took $got"
    else
        hx_log "case $kind $x,$y: took $got, expected $want"
        failed=$((failed + 1))
    fi
done <<<"$CASES"
hx_log "$failed of $total cases failed at scale $SCALE ($HOW)"
[ "$failed" = 0 ] || hx_fail "$failed of $total cases failed"

# The preview square beside an odd device position, read from the screen
# while the overlay is up: a dotted frame of 50 x 50 logical pixels
# inverting the picture and a fill of 48 x 48 in the pixel's colour.
px=1163
py=303
read -r bx by < <(beside "$px" "$py")
pointer_to "$bx" "$by"
start_sniff
pointer_to "$bx" "$by"
sleep 0.1
pointer_to "$px" "$py"
ps_expect_square "$px" "$py" "$W" "$H" "$SCALE"
timeout 5 xdotool click 1 || hx_fail "click failed"
wait_for_overlay_gone || hx_fail "the sniff did not end"

hx_quit
hx_expect_eq "$(hx_cfg_attr Color)" "#$(expected_at "$px" "$py")" "Color in huelark.cfg"
hx_pass
