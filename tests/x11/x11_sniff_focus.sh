# SPDX-License-Identifier: MIT
# The keyboard focus after a sniff is where it was before: on the main
# window, with the Sniff button focused, after a sniff started with a
# click and after one started with the space bar; and on another program's window after
# huelark --sniff started from a shortcut. The window manager is the
# argument: i3 (a tiling manager that hands the focus only to windows it
# manages), openbox, or none.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

WM=${1:?usage: $0 i3|openbox|none}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_sniff_focus_$WM"

hx_start_xvfb 1280x1024
timeout 5 xsetroot -solid '#3366cc' || hx_fail "xsetroot failed"
case "$WM" in
i3) hx_start_i3 ;;
openbox) hx_start_openbox ;;
none) ;;
*) hx_fail "unknown window manager: $WM" ;;
esac

# The name of the window that has the keyboard focus, once it is NAME:
# bounded, as the focus moves when the server and the manager get to it.
wait_focus()
{
    local want=$1 what=$2 got="" _
    for _ in $(seq 1 100); do
        got=$(timeout 5 xdotool getwindowfocus getwindowname 2>/dev/null)
        [ "$got" = "$want" ] && break
        sleep 0.1
    done
    hx_expect_eq "$got" "$want" "$what: the window with the keyboard focus"
}

# The keyboard reaches the main window: Help > About opens, Escape closes it.
expect_keyboard()
{
    hx_key alt+h
    hx_key a
    hx_wait_window '^About Huelark$' 20 >/dev/null
    hx_log "ok: $1: Alt+H A opened the About window"
    hx_key Escape
    hx_wait_gone '^About Huelark$'
    # Without a window manager nobody gives the focus back when About closes.
    [ "$WM" = none ] && hx_focus "$HX_WIN"
    wait_focus "Huelark 2.1" "$1, after About"
}

hx_start_app
wait_focus "Huelark 2.1" "at start"
read -r wx wy _ _ < <(hx_client_geometry "$HX_WIN")
sniff_x=$((wx + 300)) sniff_y=$((wy + HX_MENU_BAR_HEIGHT + 25))

# A sniff taken with a click.
hx_click_screen "$sniff_x" "$sniff_y"
hx_wait_window '^Huelark Sniff$' 60 >/dev/null
sleep 0.3
timeout 5 xdotool mousemove --sync 900 700 || hx_fail "mousemove to 900,700 failed"
sleep 0.3
timeout 5 xdotool mousemove --sync 901 701 || hx_fail "mousemove to 901,701 failed"
sleep 0.3
timeout 5 xdotool click 1 || hx_fail "click at 901,701 failed"
hx_wait_gone '^Huelark Sniff$'
wait_focus "Huelark 2.1" "after a sniff taken with a click"
timeout 5 xdotool mousemove --sync "$sniff_x" "$sniff_y" || hx_fail "mousemove back failed"
hx_wait_screen_pixel "$((wx + 256))" "$((wy + HX_MENU_BAR_HEIGHT + 95))" 3366CC "PanelColor after the sniff"
expect_keyboard "after a sniff taken with a click"

# The Sniff button has the focus still: the space bar starts a sniff,
# which a release of the right button ends here.
hx_key space
hx_wait_window '^Huelark Sniff$' 60 >/dev/null
sleep 0.3
timeout 5 xdotool click 3 || hx_fail "right click failed"
hx_wait_gone '^Huelark Sniff$'
wait_focus "Huelark 2.1" "after a sniff started with the space bar"
expect_keyboard "after a sniff started with the space bar"
hx_quit

# huelark --sniff as a shortcut starts it, over another program's window
# that has the focus: the focus is that window's again once it has ended,
# with a colour taken or with Escape.
[ -x "${HUELARK_DROP_PEER:-}" ] || hx_fail "HUELARK_DROP_PEER does not name the other program"
"$HUELARK_DROP_PEER" >>"$HX_WORK/peer.log" 2>&1 &
hx_track $!
peer=$(hx_wait_window '^Huelark drop peer$' 30)
[ "$WM" = none ] && hx_focus "$peer"
wait_focus "Huelark drop peer" "before huelark --sniff"
for ending in "a click" Escape; do
    hx_launch "" --sniff
    hx_wait_window '^Huelark Sniff$' 60 >/dev/null
    sleep 0.3
    if [ "$ending" = "a click" ]; then
        timeout 5 xdotool click 1 || hx_fail "click failed"
        hx_wait_exit 30
        hx_expect_eq "$HX_APP_STATUS" 0 "huelark --sniff ended with a click: status"
    else
        timeout 5 xdotool key Escape || hx_fail "Escape failed"
        hx_wait_exit 30
        hx_expect_eq "$HX_APP_STATUS" 1 "huelark --sniff ended with Escape: status"
    fi
    wait_focus "Huelark drop peer" "after huelark --sniff ended with $ending"
done
hx_pass
