# SPDX-License-Identifier: MIT
# Ending the session: SIGTERM, SIGHUP and SIGINT close the main window the
# normal way, whatever is open at that moment (the start-up's error report
# included), so the close writes the settings. A second signal while the close is stuck ends the program at
# once; a signal ignored when the program started stays ignored.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb

set_web_colour()
{
    # From the last row the pointer may still rest on the field, and a
    # synced move to where it already is would wait for nothing.
    timeout 5 xdotool mousemove 0 0
    hx_click 208 144      # TxtWeb
    hx_key ctrl+a
    hx_type "$1"
    hx_key Return
}

# open_first WHAT: put the program in the state the signal meets.
open_first()
{
    case $1 in
    idle) ;;
    export-dialog)
        hx_key alt+f
        hx_key e
        hx_wait_window '^Save Huelark Color file$' 60 >/dev/null ;;
    about)
        hx_key alt+h
        sleep 0.3
        hx_key a
        hx_wait_window '^About' 60 >/dev/null ;;
    box-menu)
        hx_move_to 91 172
        xdotool click 3
        sleep 0.5 ;;
    *) hx_fail "unknown state $1" ;;
    esac
    sleep 0.3
    hx_shot "before-$1"
}

# One row per signal and open state: the colour typed before the signal
# must be in huelark.cfg afterwards, and the program ends normally.
for row in "TERM idle" "TERM export-dialog" "HUP about" "INT box-menu"; do
    read -r signal state <<<"$row"
    hx_start_app
    colour=$(printf '#%06X' $((RANDOM * 256 + 17)))
    set_web_colour "$colour"
    open_first "$state"
    kill -s "$signal" "$HX_APP_PID"
    hx_wait_exit 30
    hx_expect_eq "$HX_APP_STATUS" 0 "exit status after SIG$signal with $state"
    hx_expect_eq "$(hx_cfg_attr Color)" "$colour" "Color in huelark.cfg after SIG$signal with $state"
    [ "$(ls -A "$HX_WORK/home/.config")" = huelark ] ||
        hx_fail "files under the home folder: $(ls -A "$HX_WORK/home/.config")"
done

# Started with SIGHUP ignored, as under nohup: a hangup leaves the program
# running as its starter asked, and SIGTERM still closes it the normal way.
trap '' HUP
hx_start_app
trap - HUP
colour=$(printf '#%06X' $((RANDOM * 256 + 17)))
set_web_colour "$colour"
kill -s HUP "$HX_APP_PID"
sleep 1
hx__alive "$HX_APP_PID" || hx_fail "SIGHUP ended a program started with SIGHUP ignored"
kill -s TERM "$HX_APP_PID"
hx_wait_exit 30
hx_expect_eq "$HX_APP_STATUS" 0 "exit status after SIGTERM, started with SIGHUP ignored"
hx_expect_eq "$(hx_cfg_attr Color)" "$colour" "Color in huelark.cfg after SIGTERM, SIGHUP ignored"

# SIGTERM while the start-up's error report is showing (a malformed file):
# the report ends as its OK would, the window opens and closes the normal
# way, and the close replaces the bad file with the designed values.
printf '<CONFIG\r\n' >"$HX_WORK/malformed.cfg"
hx_launch "$HX_WORK/malformed.cfg"
hx_wait_window '^Huelark$' 60 >/dev/null
hx_shot startup-report
kill -s TERM "$HX_APP_PID"
hx_wait_exit 30
hx_expect_eq "$HX_APP_STATUS" 0 "exit status after SIGTERM during the start-up report"
hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr Color3)" "484,#FF4C00" \
    "designed values in huelark.cfg after SIGTERM during the start-up report"

# A folder where huelark.cfg would go: the close fails and reports it, the
# window stays open, and a second SIGTERM ends the program at once.
hx_launch
mkdir "$HX_APP_DIR/huelark.cfg"
HX_WIN=$(hx_wait_window "$HX_MAIN_TITLE" 60)
sleep 0.5
kill -s TERM "$HX_APP_PID"
hx_wait_window '^Huelark$' 60 >/dev/null
hx_shot stuck-close
kill -s TERM "$HX_APP_PID"
hx_wait_exit 30
hx_expect_eq "$HX_APP_STATUS" 143 "exit status after the second SIGTERM"
[ -d "$HX_APP_DIR/huelark.cfg" ] || hx_fail "the folder at huelark.cfg was replaced"
hx_pass
