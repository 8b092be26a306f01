# SPDX-License-Identifier: MIT
# The sniff under a compositing manager: the first frame after the click
# that is not the live screen is the whole still picture, never a blend of
# the live and the still one; and once the click that takes the colour is
# released, the still picture gives way to the desktop as the compositor
# shows it, with no frame of anything else between (such as the screen
# uncomposited, as the X server paints it). The compositor is the argument:
# picom (with openbox, fading and shadows, xrender; the default), xfwm4,
# kwin (kwin_x11 on software OpenGL) or mutter, each with its own
# compositor on. With "two-monitors" after it the X server is Xorg with two
# monitors, where the program paints the overlays itself; with "unredirect"
# after picom, picom unredirects the screen where it can. A square that
# changes its colour every few milliseconds keeps the live screen apart
# from the still picture; the screen is copied as often as the server
# allows.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

[ -x "${HX_FRAMEWATCH:-}" ] || { hx_log "SKIP: HX_FRAMEWATCH is not built"; exit 77; }

compositor=${1:-picom}
if [ "${2:-}" = two-monitors ]; then
    # Small, so that the screen is copied nearly as often as one of Xvfb.
    hx_start_monitors 800x600+0+0 800x600+800+0
else
    hx_start_xvfb 1024x768
fi
if [ "$compositor" = picom ]; then
    hx_start_openbox
    unredirect=()
    [ "${2:-}" = unredirect ] && unredirect=(--unredir-if-possible)
    hx_start_picom --fading --shadow --backend xrender "${unredirect[@]}"
else
    hx_start_compositing_wm "$compositor"
fi
"$HX_FRAMEWATCH" ticker 700 400 200 &
hx_track $!
hx_start_app
# Whatever the compositor does with new windows is over by now.
sleep 1
hx_shot desktop
# Without a background picture a compositor paints the root in a colour of
# its own.
desktop=$(hx_screen_pixel 901 201)

read -r wx wy ww wh < <(hx_client_geometry "$HX_WIN")
# Twice, the second sniff at once after the first: what shows the first's
# overlay is no new window to the compositor by the second either.
for round in first second; do
    # The main window, frame and shadow included, repaints its button.
    result=$("$HX_FRAMEWATCH" sniff $((wx + 300)) $((wy + HX_MENU_BAR_HEIGHT + 25)) 700 400 200 \
        $((wx - 40)) $((wy - 60)) $((ww + 80)) $((wh + 100)) 800 "$HX_WORK/mixed-$round.ppm")
    status=$?
    hx_log "$round sniff, frames after the click: $result"
    if [ "$status" -ne 0 ]; then
        [ -s "$HX_WORK/mixed-$round.ppm" ] && convert "$HX_WORK/mixed-$round.ppm" "$HX_WORK/mixed-$round.png" &&
            hx_log "first mixed frame: $HX_WORK/mixed-$round.png"
        hx_fail "the $round sniff showed something else than the live screen, then the still picture"
    fi
    hx_wait_window '^Huelark Sniff$' 10 >/dev/null
    [ "$round" = first ] && hx_shot overlay

    # The sniff goes on as ever: a pixel of the desktop is taken.
    timeout 5 xdotool mousemove --sync 900 200 || hx_fail "mousemove to 900,200 failed"
    sleep 0.3
    timeout 5 xdotool mousemove --sync 901 201 || hx_fail "mousemove to 901,201 failed"
    sleep 0.3
    result=$("$HX_FRAMEWATCH" after 901 201 700 400 200 \
        $((wx - 40)) $((wy - 60)) $((ww + 80)) $((wh + 100)) 400 "$HX_WORK/after-$round.ppm")
    status=$?
    hx_log "$round sniff, frames after the click that ends it: $result"
    if [ "$status" -ne 0 ]; then
        [ -s "$HX_WORK/after-$round.ppm" ] && convert "$HX_WORK/after-$round.ppm" "$HX_WORK/after-$round.png" &&
            hx_log "first other frame: $HX_WORK/after-$round.png"
        hx_fail "after the $round sniff something else than the still picture, then the desktop showed"
    fi
    hx_wait_gone '^Huelark Sniff$'
done
hx_shot after-sniff
hx_quit
hx_expect_eq "$(hx_cfg_attr Color)" "#$desktop" "Color in huelark.cfg"
hx_pass
