# SPDX-License-Identifier: MIT
# Nothing that the sniff does to be shown unblended lasts beyond it: after
# each sniff, a window manager that composites (the argument: mutter on
# X11, or picom with openbox) still draws every newly mapped override-
# redirect window, the program's own File menu and another program's
# popup alike, and the next sniff takes its pixel as the first did.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

[ -x "${HX_FRAMEWATCH:-}" ] || { hx_log "SKIP: HX_FRAMEWATCH is not built"; exit 77; }
COMPOSITOR=${1:?usage: $0 mutter|picom}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_sniff_popups_$COMPOSITOR"

hx_start_xvfb 1024x768
timeout 5 xsetroot -solid '#3366cc' || hx_fail "xsetroot failed"
case "$COMPOSITOR" in
mutter) hx_start_compositing_wm mutter ;;
picom)
    hx_start_openbox
    hx_start_picom --backend xrender
    ;;
*) hx_fail "unknown compositor: $COMPOSITOR" ;;
esac
hx_start_app
# Whatever the compositor does with new windows is over by now.
sleep 1
read -r wx wy _ _ < <(hx_client_geometry "$HX_WIN")
# The first item of the File menu, and the middle of the other program's
# popup, far from the main window.
item_x=$((wx + 60)) item_y=$((wy + HX_MENU_BAR_HEIGHT + 10))
POPUP_COLOUR=FF00FF

# The File menu is shown and gone again; prints the colour its first item
# showed on the screen, which MENU (when given) must be.
file_menu()
{
    local want=${2:-} what=$1 got="" _
    hx_focus "$HX_WIN"
    hx_key alt+f
    for _ in $(seq 1 50); do
        hx_screenshot "$HX_WORK/menu.png" >/dev/null || true
        got=$(hx_screen_pixel "$item_x" "$item_y")
        if [ -n "$want" ]; then [ "$got" = "$want" ] && break; else [ "$got" != "$under" ] && break; fi
        sleep 0.2
    done
    hx_key Escape
    [ -n "$want" ] && hx_expect_eq "$got" "$want" "$what: the File menu's first item on the screen" >&2
    echo "$got"
}

# Another program's override-redirect window is drawn, and goes.
popup()
{
    "$HX_FRAMEWATCH" popup 800 500 60 "$POPUP_COLOUR" &
    local pid=$!
    hx_track "$pid"
    hx_wait_screen_pixel 830 530 "$POPUP_COLOUR" "$1: another program's popup on the screen"
    xs_stop_pid "$pid"
    hx_wait_screen_pixel 830 530 "$desktop_popup" "$1: the desktop after the popup"
}

hx_shot desktop
under=$(hx_screen_pixel "$item_x" "$item_y")
# Without a background picture a compositor paints the root in a colour of
# its own.
desktop_popup=$(hx_screen_pixel 830 530)
desktop=$(hx_screen_pixel 701 601)
menu=$(file_menu "before any sniff")
[ "$menu" != "$under" ] || hx_fail "before any sniff the File menu is not drawn"
hx_log "the File menu's first item shows $menu over $under"
popup "before any sniff"

for round in 1 2; do
    hx_click_screen "$((wx + 300))" "$((wy + HX_MENU_BAR_HEIGHT + 25))" # BtnPick "Sniff"
    hx_wait_window '^Huelark Sniff$' 60 >/dev/null
    sleep 0.3
    timeout 5 xdotool mousemove --sync 700 600 || hx_fail "mousemove to 700,600 failed"
    sleep 0.3
    timeout 5 xdotool mousemove --sync 701 601 || hx_fail "mousemove to 701,601 failed"
    sleep 0.3
    timeout 5 xdotool click 1 || hx_fail "click at 701,601 failed"
    hx_wait_gone '^Huelark Sniff$'
    hx_wait_screen_pixel "$((wx + 256))" "$((wy + HX_MENU_BAR_HEIGHT + 95))" "$desktop" \
        "sniff $round: PanelColor"
    file_menu "after sniff $round" "$menu" >/dev/null
    popup "after sniff $round"
    # The next sniff takes another colour: black again first.
    hx_click_screen "$((wx + 208))" "$((wy + HX_MENU_BAR_HEIGHT + 144))" # TxtWeb
    hx_key ctrl+a
    hx_type "#000000"
    hx_key Return
    hx_wait_screen_pixel "$((wx + 256))" "$((wy + HX_MENU_BAR_HEIGHT + 95))" 000000 \
        "after sniff $round: PanelColor black again"
done

hx_quit
hx_pass
