# SPDX-License-Identifier: MIT
# The window under a desktop font of 10, 12 and 14 points, set the way a KDE
# desktop sets it (kdeglobals, read by Qt's own KDE theme): the menu bar is
# taller than at the design font, File opens from a real click at its place
# on the bar (a chevron would have taken it off the bar), Help > About opens
# an About window grown with the font, and File's Quit ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5

for points in 10 12 14; do
    font="DejaVu Sans,$points,-1,5,50,0,0,0,0,0"
    printf '[General]\nfont=%s\nmenuFont=%s\n' "$font" "$font" \
        >"$HX_WORK/home/.config/kdeglobals"
    hx_start_app
    read -r x y w h < <(hx_window_geometry)
    hx_log "$points pt: window ${w}x$h"
    # At 9 points the window is 354 x 233 with a 20-pixel menu bar.
    [ "$h" -gt 233 ] || hx_fail "$points pt: window ${w}x$h, the desktop font was not taken"
    hx_shot "$points-pt"

    # Help > About: the About window grows with the font too (at 10 points
    # its designed 320 x 167 may still hold the text).
    hx_key alt+h
    sleep 0.3
    hx_key a
    about=$(hx_wait_window '^About Huelark$' 20)
    read -r _ _ aw ah < <(hx_window_geometry "$about")
    hx_log "$points pt: About window ${aw}x$ah"
    hx_shot "$points-pt-about"
    if [ "$points" -ge 12 ] && { [ "$aw" -le 320 ] || [ "$ah" -le 167 ]; }; then
        hx_fail "$points pt: About window ${aw}x$ah, not grown with its font"
    fi
    hx_key Escape
    hx_wait_gone '^About Huelark$'
    hx_focus "$HX_WIN"

    # "File" is the first item of the bar, whatever its height; each round
    # clicks a new point, as a move to where the pointer is would not end.
    hx_click_screen "$((x + points))" "$((y + 8))"
    sleep 0.3
    hx_shot "$points-pt-file-menu"
    hx_key q
    for i in $(seq 1 300); do
        hx__alive "$HX_APP_PID" || break
        sleep 0.1
    done
    hx__alive "$HX_APP_PID" && hx_fail "$points pt: the click on File opened no menu to quit from"
    hx_wait_exit 30
    hx_expect_eq "$HX_APP_STATUS" 0 "$points pt: exit status after File > Quit"
    [ -f "$(hx_cfg)" ] || hx_fail "$points pt: Quit wrote no huelark.cfg"
done
hx_pass
