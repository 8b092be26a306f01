# SPDX-License-Identifier: MIT
# The stored window position round-trips to the device pixel at fractional
# scales on two monitors, one away from the desktop's corner: 1280x1024 at
# 1.75 beside 1920x1080 at 1.25, where few device pixels are whole logical
# ones. A window not moved writes back the value read, whatever pixel it
# could stand on; a moved window writes the pixel its frame's corner stands
# on. The window manager is the argument: openbox, whose frame the stored
# corner is, or none.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

WM=${1:?usage: $0 openbox|none}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_window_position_monitors_$WM"

# seed X Y: a settings file holding only that position; prints its path.
seed()
{
    local file="$HX_WORK/seed-$1-$2.cfg"
    printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root WinPosX="%s" WinPosY="%s"/>\r\n</CONFIG>\r\n' \
        "$1" "$2" >"$file"
    echo "$file"
}

# The main window's outermost window below the root, the window manager's
# frame where there is one: "X Y" of its corner on the screen.
frame_corner()
{
    local id=$HX_WIN parent root
    root=$(timeout 5 xwininfo -root | awk '/Window id:/ { print $4 }')
    for _ in 1 2 3 4 5; do
        parent=$(timeout 5 xwininfo -tree -id "$id" | awk '/Parent window id:/ { print $4 }')
        [ -n "$parent" ] || hx_fail "cannot read the parent of window $id"
        [ "$parent" = "$root" ] && break
        id=$parent
    done
    timeout 5 xwininfo -id "$id" | awk '/Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF } END { print x, y }'
}

hx_start_monitors 1280x1024+0+0 1920x1080+1280+0
case "$WM" in
openbox) hx_start_openbox ;;
none) ;;
*) hx_fail "unknown window manager: $WM" ;;
esac
export HX_SCREEN_SCALE_FACTORS="DUMMY0=1.75;DUMMY1=1.25"

# Device positions on each monitor, most of them no whole logical pixel.
for at in "333 277" "335 279" "901 611" "1613 277" "1615 279" "2203 503"; do
    read -r x y <<<"$at"
    hx_start_app "$(seed "$x" "$y")"
    sleep 0.5
    hx_quit
    hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr WinPosY)" "$x,$y" "stored position, unmoved at $x,$y"

    hx_start_app "$(seed 300 300)"
    timeout 5 xdotool windowmove --sync "$HX_WIN" "$x" "$y" || hx_fail "windowmove failed"
    sleep 0.5
    read -r fx fy < <(frame_corner)
    hx_log "moved to $x,$y: the frame's corner is at $fx,$fy"
    hx_quit
    hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr WinPosY)" "$fx,$fy" "stored position, moved to $x,$y"
done
hx_pass
