# SPDX-License-Identifier: MIT
# huelark --sniff with real pointer and keyboard input, as a keyboard
# shortcut runs it: no main window, the eyedropper at the screen's scale,
# the preview square of 50 x 50 logical pixels beside the pointer, the
# colour of the device pixel under the hotspot printed on release
# (status 0), Escape ending with status 1 and nothing printed, and no file
# written either way; a screen that cannot be captured, or a colour that
# cannot be printed, gives the error on standard error and status 1. The root window shows a picture in which
# every pixel encodes its own position.
#
# Usage: x11_sniff_command.sh SCALE (QT_SCALE_FACTOR).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
# shellcheck source=preview_square.sh
source "$(dirname "${BASH_SOURCE[0]}")/preview_square.sh"

SCALE=${1:?usage: $0 SCALE}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_sniff_command_${SCALE}"
W=1280
H=1024
[ -x "${HUELARK_CURSOR_PROBE:-}" ] || hx_fail "HUELARK_CURSOR_PROBE does not name the probe"

hx_start_xvfb "${W}x${H}"
picture="$HX_WORK/positions.png"
ps_write_picture "$picture" "$W" "$H"
# display sets the root window's background and ends.
timeout 20 display -window root "$picture" 2>>"$HX_WORK/display.log"
hx_shot picture || hx_fail "screenshot failed"
hx_expect_eq "$(hx_screen_pixel 1001 773)" "$(ps_expected_at 1001 773)" "root window pixel at 1001,773"
export HX_SCALE_FACTOR=$SCALE

pointer_to() { timeout 5 xdotool mousemove "$1" "$2" || hx_fail "mousemove to $1,$2 failed"; }
window_under_pointer()
{
    # shellcheck disable=SC2034  # X, Y and SCREEN are set by the eval, unused
    local X="" Y="" SCREEN="" WINDOW=""
    eval "$(timeout 5 xdotool getmouselocation --shell 2>/dev/null)"
    echo "$WINDOW"
}
pointer_to 0 0
sleep 0.2
ROOT_UNDER=$(window_under_pointer)

# Files under the home, other programs' included, by name.
home_files() { find "$HX_WORK/home" -type f | sort; }

# launch ARGUMENT...: starts the program with them, its output and what
# lies in the home so far noted afresh.
launch()
{
    : >"$HX_WORK/app.stdout"
    : >"$HX_WORK/app.stderr"
    home_files >"$HX_WORK/home-before"
    hx_launch "" "$@"
}

# sniff ARGUMENT...: starts the program with them, the pointer resting
# where it is, and waits for the overlay under the pointer.
sniff()
{
    launch "$@"
    local _ now
    for _ in $(seq 1 200); do
        now=$(window_under_pointer)
        [ -n "$now" ] && [ "$now" != "$ROOT_UNDER" ] && { sleep 0.3; return 0; }
        hx__alive "$HX_APP_PID" || hx_fail "the program ended before its overlay came: $(cat "$HX_WORK/app.stderr")"
        sleep 0.1
    done
    hx_fail "no overlay under the pointer after $*"
}

# expect_end STATUS OUTPUT: the program's status and standard output, and
# a scratch folder left empty.
expect_end()
{
    hx_wait_exit 30
    hx_expect_eq "$HX_APP_STATUS" "$1" "exit status"
    hx_expect_eq "$(cat "$HX_WORK/app.stdout")" "$2" "standard output"
    hx_expect_eq "$(find "$HX_RUN_DIR" "$HX_APP_DIR" -mindepth 1 | wc -l)" 0 \
        "files in the program's folder and its settings folder"
    hx_expect_eq "$(home_files | comm -13 "$HX_WORK/home-before" - | tr '\n' ' ')" "" \
        "files written in its home"
}

# Moved onto the pixel: the eyedropper at the screen's scale, the preview
# beside the pointer, and the pixel's web code printed on a left release.
px=1163
py=303
pointer_to 1150 290
sniff --sniff
pointer_to $((px - 5)) $((py - 5))
sleep 0.1
pointer_to "$px" "$py"
ps_expect_square "$px" "$py" "$W" "$H" "$SCALE"
cursor=$(timeout 10 "$HUELARK_CURSOR_PROBE" read "$SCALE" "$HX_WORK/cursor.png") ||
    hx_fail "cannot read the cursor"
hx_expect_eq "$cursor" "$(ps_device 32 "$SCALE") $(ps_device 32 "$SCALE") \
$(awk -v s="$SCALE" 'BEGIN { printf "%d %d", int(s), int(30 * s) }') 0" \
    "eyedropper (width height hotspot, pixels unlike its picture)"
timeout 5 xdotool click 1 || hx_fail "click failed"
expect_end 0 "#$(ps_expected_at "$px" "$py")"

# The other forms, from a release without a move at the far corner, by
# the right button.
for form in rgb bgr; do
    pointer_to $((W - 1)) $((H - 1))
    sleep 0.2
    sniff --sniff --format "$form"
    timeout 5 xdotool click 3 || hx_fail "click failed"
    code=$(ps_expected_at $((W - 1)) $((H - 1)))
    case "$form" in
    rgb) want="($((16#${code:0:2})), $((16#${code:2:2})), $((16#${code:4:2})))" ;;
    bgr) want="\$${code:4:2}${code:2:2}${code:0:2}" ;;
    esac
    expect_end 0 "$want"
done

# Escape: nothing taken, nothing printed, status 1.
pointer_to 400 500
sniff --sniff
pointer_to 410 505
sleep 0.2
timeout 5 xdotool key Escape || hx_fail "Escape failed"
expect_end 1 ""

# A colour that cannot be printed (standard output on a full disk) is a
# failure: said on standard error, status 1.
real_bin=$HUELARK_BIN
HUELARK_BIN=$HX_WORK/to-full.sh
printf '#!/bin/sh\nexec "%s" "$@" >/dev/full\n' "$real_bin" >"$HUELARK_BIN"
chmod +x "$HUELARK_BIN"
pointer_to 600 500
sniff --sniff
timeout 5 xdotool click 1 || hx_fail "click failed"
expect_end 1 ""
hx_expect_eq "$(cat "$HX_WORK/app.stderr")" "huelark: cannot write the color: No space left on device" \
    "standard error when the colour cannot be written"
HUELARK_BIN=$real_bin

# A Wayland desktop around this X server, whose portal cannot be reached
# (there is no session bus): the screen cannot be captured.
real_bin=$HUELARK_BIN
HUELARK_BIN=$HX_WORK/on-wayland.sh
printf '#!/bin/sh\nXDG_SESSION_TYPE=wayland exec "%s" "$@"\n' "$real_bin" >"$HUELARK_BIN"
chmod +x "$HUELARK_BIN"
launch --sniff
expect_end 1 ""
# The capture's own error, whatever it says, as one line.
hx_expect_eq "$(grep -c . "$HX_WORK/app.stderr") $(grep -c '^huelark: ..' "$HX_WORK/app.stderr")" \
    "1 1" "lines on standard error without a capture, and those saying what failed"
hx_log "without a capture: $(cat "$HX_WORK/app.stderr")"
HUELARK_BIN=$real_bin

# As a desktop's shortcut starts it: under a window manager, with another
# program's window focused, the overlay takes the keyboard and Escape
# ends the sniff.
[ -x "${HUELARK_DROP_PEER:-}" ] || hx_fail "HUELARK_DROP_PEER does not name the other program"
hx_start_openbox
"$HUELARK_DROP_PEER" >>"$HX_WORK/peer.log" 2>&1 &
hx_track $!
hx_wait_window '^Huelark drop peer$' 30 >/dev/null
for _ in $(seq 1 50); do
    [ "$(timeout 5 xdotool getwindowfocus getwindowname 2>/dev/null)" = "Huelark drop peer" ] && break
    sleep 0.1
done
hx_expect_eq "$(timeout 5 xdotool getwindowfocus getwindowname 2>/dev/null)" "Huelark drop peer" \
    "focused window before the sniff"
pointer_to 1000 900
ROOT_UNDER=$(window_under_pointer)
sniff --sniff
timeout 5 xdotool key Escape || hx_fail "Escape failed"
expect_end 1 ""
hx_pass
