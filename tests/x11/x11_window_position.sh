# SPDX-License-Identifier: MIT
# The stored window position is in the screen's own pixels at every scale
# factor: the window opens with its corner on the stored pixel, and the
# close writes back the pixel the window stands on, moved there or not, and
# a position no window can take unchanged when the window was not moved.
# Without a window manager the frame is the window itself.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# seed X Y: a settings file holding only that position; prints its path.
seed()
{
    local file="$HX_WORK/seed-$1-$2.cfg"
    printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root WinPosX="%s" WinPosY="%s"/>\r\n</CONFIG>\r\n' \
        "$1" "$2" >"$file"
    echo "$file"
}

# expect_position X Y WHAT: the window on the screen and then, after Quit,
# the stored position.
expect_position()
{
    local x y rest
    read -r x y rest < <(hx_window_geometry)
    hx_expect_eq "$x,$y" "$1,$2" "window position on the screen, $3"
    hx_quit
    hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr WinPosY)" "$1,$2" "stored position, $3"
}

hx_start_xvfb
for scale in 1 1.25 2; do
    export HX_SCALE_FACTOR=$scale
    hx_start_app "$(seed 200 150)"
    hx_expect_window_scale "$scale" "HX_SCALE_FACTOR=$scale"
    expect_position 200 150 "scale $scale, unmoved"

    # 333 at scale 2 lies between two reachable pixels; the window that
    # is moved on reports where it went.
    hx_start_app "$(seed 333 277)"
    timeout 5 xdotool windowmove --sync "$HX_WIN" 420 310 || hx_fail "windowmove failed"
    sleep 0.3
    expect_position 420 310 "scale $scale, moved"

    # Beyond what X11 can place a window at (16 bits): the window goes as
    # far as it can, and the close writes back what it read.
    for extreme in "2147483647 2147483647" "-2147483648 40000"; do
        read -r x y <<<"$extreme"
        hx_start_app "$(seed "$x" "$y")"
        hx_quit
        hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr WinPosY)" "$x,$y" \
            "stored position, scale $scale, unmoved at $x,$y"
    done
done
hx_pass
