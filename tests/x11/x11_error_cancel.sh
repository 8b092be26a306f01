# SPDX-License-Identifier: MIT
# A malformed settings file at start: the error report comes up before the
# main window. Cancel ends the program at once and writes nothing; OK opens
# the window with its designed values, and the close replaces the bad file
# with a well-formed one. Closed without a choice (Escape, or the close box
# of a window manager's frame), the report does what OK does.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
bad="$HX_WORK/malformed.cfg"
printf '<CONFIG\r\n' >"$bad"

# wait_report: the id of the report box; the main window is not shown yet.
wait_report()
{
    local box
    box=$(hx_wait_window '^Huelark$' 60)
    timeout 2 xdotool search --onlyvisible --name "$HX_MAIN_TITLE" >/dev/null 2>&1 &&
        hx_fail "the main window is shown while the error report is open"
    echo "$box"
}

# Cancel: the program ends with a failure status, the file stays as it was.
hx_launch "$bad"
box=$(wait_report)
hx_shot report-cancel
hx_focus "$box"
# OK has the focus; Tab takes it to Cancel, Space presses that.
hx_key Tab
hx_key space
hx_wait_exit 30
[ "$HX_APP_STATUS" != 0 ] || hx_fail "Cancel in the error report: exit status 0, expected a failure"
cmp -s -- "$bad" "$(hx_cfg)" || hx_fail "Cancel in the error report changed huelark.cfg"
[ "$(ls -A "$HX_APP_DIR")" = huelark.cfg ] ||
    hx_fail "Cancel left other files behind: $(ls -A "$HX_APP_DIR")"

# wait_main WHAT [FRAMED]: the main window opens, where it was designed
# (484, 366) unless a window manager FRAMED it; it is closed again.
wait_main()
{
    HX_WIN=$(hx_wait_window "$HX_MAIN_TITLE" 60)
    hx_focus "$HX_WIN"
    sleep 0.5
    if [ -z "${2:-}" ]; then
        read -r x y _ < <(hx_window_geometry)
        hx_expect_eq "$x,$y" "484,366" "window position after $1"
    fi
    hx_quit
}

# Escape, like OK, opens the window.
hx_launch "$bad"
box=$(wait_report)
hx_focus "$box"
hx_key Escape
wait_main Escape

# OK: the window opens where it was designed, 484, 366.
hx_launch "$bad"
box=$(wait_report)
hx_focus "$box"
hx_key Return
HX_WIN=$(hx_wait_window "$HX_MAIN_TITLE" 60)
hx_focus "$HX_WIN"
sleep 0.5
read -r x y _ < <(hx_window_geometry)
hx_expect_eq "$x,$y" "484,366" "window position after OK"
hx_shot after-ok
hx_wait_pixel 91 172 FF4C00 "pixel inside Color3, its designed colour"
hx_quit

expected="$HX_WORK/expected.cfg"
printf '%s\r\n' '<?xml version="1.0"?>' '<CONFIG>' \
    '  <root Color="#000000" Color1="#00FF00" Color2="#FFFF00" Color3="#FF4C00" Color4="#FF0000" Color5="#800080" Color6="#0000FF" Color7="#00FFFF" Color8="#800000" Color9="#FFFFFF" Color10="#000000" WinPosX="484" WinPosY="366" Color1Name="" Color2Name="" Color3Name="" Color4Name="" Color5Name="" Color6Name="" Color7Name="" Color8Name="" Color9Name="" Color10Name=""/>' \
    '</CONFIG>' >"$expected"
cmp -- "$expected" "$(hx_cfg)" || hx_fail "huelark.cfg after OK and Quit: $(cat -A "$(hx_cfg)")"

# The close box: the window manager's close, Alt+F4 in openbox, asks the
# report to close as the box in its frame does.
hx_start_openbox
hx_launch "$bad"
box=$(wait_report)
hx_focus "$box"
hx_key alt+F4
wait_main "the close box" framed
hx_pass
