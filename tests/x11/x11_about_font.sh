# SPDX-License-Identifier: MIT
# The About window under a desktop font of 10, 12 and 14 points, set the way
# a KDE desktop sets it (kdeglobals, read by Qt's own KDE theme), in a real
# window on Xvfb: every label at least its size hint, nothing outside the
# window or on top of another control, and the window grown with its font.
# The screenshots stay in the work folder with HX_KEEP=1.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

[ -x "${HUELARK_ABOUT_FONT_TEST:-}" ] || hx_fail "HUELARK_ABOUT_FONT_TEST names no test program"
hx_start_xvfb
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 HUELARK_SHOT_DIR=$HX_WORK

for points in 10 12 14; do
    font="DejaVu Sans,$points,-1,5,50,0,0,0,0,0"
    printf '[General]\nfont=%s\nmenuFont=%s\n' "$font" "$font" \
        >"$HX_WORK/home/.config/kdeglobals"
    HUELARK_DESKTOP_POINTS=$points HUELARK_BIN=$HUELARK_ABOUT_FONT_TEST hx_launch
    hx_wait_exit 120
    grep -h 'About window' "$HX_WORK/app.stdout" | tail -n 1 >&2
    if [ "$HX_APP_STATUS" != 0 ]; then
        tail -n 20 "$HX_WORK/app.stdout" >&2
        hx_fail "$points pt: the About window does not fit its font"
    fi
    [ -s "$HX_WORK/about-$points-pt.png" ] || hx_fail "$points pt: no screenshot"
done
hx_pass
