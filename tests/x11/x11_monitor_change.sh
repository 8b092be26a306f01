# SPDX-License-Identifier: MIT
# Monitors that come and go (RandR) on a real X server with two monitors,
# 1280x1024 (DUMMY0, the primary) beside 1920x1080 (DUMMY1).
#
# Usage: x11_monitor_change.sh CASE [openbox], openbox for a window manager
# that moves the windows itself, where CASE is
#   sniff:  the primary monitor turned off while a sniff is up ends that
#           sniff without a colour, and so does a monitor turned on; every
#           later sniff covers the monitors as they are then, and takes
#           the pixel under the pointer with the preview beside it;
#   window: at scales 1 and 1.75, the monitor under the main window and the
#           About window turned off: both land on the other monitor and
#           take their size for its scale.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

CASE=${1:?usage: $0 sniff|window [openbox]}
WM=${2:-}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="x11_monitor_change_$CASE${WM:+_$WM}"

hx_start_monitors 1280x1024+0+0 1920x1080+1280+0
[ "$WM" = openbox ] && hx_start_openbox
timeout 5 xrandr --output DUMMY0 --primary || hx_fail "xrandr --primary failed"

# "X Y W H" of a monitor as the server has it now, in device pixels.
monitor_rect()
{
    timeout 5 xrandr --listmonitors | awk -v m="$1" '$NF == m {
        split($3, g, /[x+]/); split(g[1], w, "/"); split(g[2], h, "/")
        print g[3], g[4], w[1], h[1] }' | grep . || hx_fail "no monitor $1"
}

# Turns the monitors to a layout with xrandr and waits until the server
# reports it: each argument "OUTPUT off" or "OUTPUT WxH+X+Y".
set_monitors()
{
    local -a args=()
    local monitor output geometry at
    for monitor in "$@"; do
        output=${monitor%% *} geometry=${monitor#* }
        if [ "$geometry" = off ]; then
            args+=(--output "$output" --off)
        else
            at=${geometry#*+}
            args+=(--output "$output" --mode "${geometry%%+*}" --pos "${at/+/x}")
        fi
    done
    timeout 10 xrandr "${args[@]}" || hx_fail "xrandr ${args[*]} failed"
    hx_log "monitors now: $(timeout 5 xrandr --listmonitors | tail -n +2 | tr -s ' \n' ' ')"
}

# The Sniff button and PanelColor on the screen at scale 1.
sniff_button() { read -r wx wy _ _ < <(hx_client_geometry "$HX_WIN"); echo "$((wx + 300)) $((wy + HX_MENU_BAR_HEIGHT + 25))"; }
panel_point() { read -r wx wy _ _ < <(hx_client_geometry "$HX_WIN"); echo "$((wx + 256)) $((wy + HX_MENU_BAR_HEIGHT + 95))"; }

start_sniff()
{
    local bx by
    read -r bx by < <(sniff_button)
    hx_click_screen "$bx" "$by"
    hx_wait_window '^Huelark Sniff$' 60 >/dev/null
    sleep 0.5
}

# sniff_at NAME MONITOR X Y: a whole sniff with the pointer moved onto
# X, Y on MONITOR: the layout there and the colour taken.
sniff_at()
{
    local name=$1 monitor=$2 x=$3 y=$4 mx my mw mh px py
    start_sniff
    hx_shot still
    local base=$HX_LAST_SHOT
    timeout 5 xdotool mousemove --sync $((x > 700 ? x - 40 : x + 40)) $((y > 500 ? y - 30 : y + 30)) ||
        hx_fail "$name: mousemove failed"
    sleep 0.3
    timeout 5 xdotool mousemove --sync "$x" "$y" || hx_fail "$name: mousemove to $x,$y failed"
    read -r mx my mw mh < <(monitor_rect "$monitor")
    hx_wait_layout "$base" "$mx" "$my" "$mw" "$mh" "$x" "$y" \
        "$name: the layout on $monitor is not the still picture with one preview at $x,$y"
    hx_log "ok: $name: the preview lies beside $x,$y on $monitor"
    timeout 5 xdotool click 1 || hx_fail "$name: click failed"
    hx_wait_gone '^Huelark Sniff$'
    read -r px py < <(panel_point)
    hx_wait_screen_pixel "$px" "$py" "$(hx_picture_colour "$x" "$y")" "$name: PanelColor"
}

# The sniff ends by itself.
expect_sniff_ended()
{
    hx_wait_gone '^Huelark Sniff$' 30
    hx_log "ok: $1: the sniff ended"
}

# It took no colour: PanelColor shows what it showed before.
expect_panel()
{
    local px py
    read -r px py < <(panel_point)
    hx_wait_screen_pixel "$px" "$py" "$2" "$1: PanelColor as before the sniff"
}

case "$CASE" in
sniff)
    hx_show_position_picture
    hx_start_app
    # On the monitor that stays.
    timeout 5 xdotool windowmove --sync "$HX_WIN" 2000 300 || hx_fail "cannot move the main window"
    sleep 0.5
    sniff_at "both monitors" DUMMY1 2500 600
    taken=$(hx_picture_colour 2500 600)

    start_sniff
    set_monitors "DUMMY0 off"
    expect_sniff_ended "the primary monitor turned off during a sniff"
    # Without a window manager nobody brings the window onto what is left.
    read -r mx my _ _ < <(monitor_rect DUMMY1)
    timeout 5 xdotool windowmove --sync "$HX_WIN" $((mx + 500)) $((my + 300)) ||
        hx_fail "cannot move the main window"
    sleep 0.5
    expect_panel "the primary monitor turned off during a sniff" "$taken"
    sniff_at "DUMMY1 alone, left half" DUMMY1 $((mx + 300)) $((my + 800))
    sniff_at "DUMMY1 alone, right half" DUMMY1 $((mx + 1700)) $((my + 200))

    # With the pointer resting on Sniff the sniff is got ready for the
    # screens as they are: a monitor turned on meanwhile is covered by the
    # click all the same.
    read -r bx by < <(sniff_button)
    # Beside the point the click goes to, on the button still.
    timeout 5 xdotool mousemove --sync $((bx - 3)) "$by" || hx_fail "mousemove onto Sniff failed"
    sleep 1
    set_monitors "DUMMY0 1280x1024+$((mx + 1920))+$my"
    sleep 1
    sniff_at "a monitor turned on while the pointer rested on Sniff" DUMMY0 $((mx + 1920 + 700)) $((my + 900))
    set_monitors "DUMMY0 off"
    taken=$(hx_picture_colour $((mx + 1920 + 700)) $((my + 900)))

    start_sniff
    set_monitors "DUMMY0 1280x1024+0+0" "DUMMY1 1920x1080+1280+0"
    expect_sniff_ended "a monitor turned on during a sniff"
    timeout 5 xrandr --output DUMMY0 --primary || hx_fail "xrandr --primary failed"
    timeout 5 xdotool windowmove --sync "$HX_WIN" 2000 300 || hx_fail "cannot move the main window"
    sleep 0.5
    expect_panel "a monitor turned on during a sniff" "$taken"
    sniff_at "the monitor turned on" DUMMY0 700 900
    sniff_at "both monitors again" DUMMY1 2900 100
    ;;
window)
    export HX_SCREEN_SCALE_FACTORS="DUMMY0=1;DUMMY1=1.75"
    hx_start_app
    timeout 5 xdotool windowmove --sync "$HX_WIN" 300 300 || hx_fail "cannot move the main window"
    hx_expect_window_scale 1 "on DUMMY0"
    hx_focus "$HX_WIN"
    hx_key alt+h
    hx_key a
    about=$(hx_wait_window '^About Huelark$' 20)
    timeout 5 xdotool windowmove --sync "$about" 300 600 || hx_fail "cannot move the About window"
    sleep 0.5
    read -r _ _ aw ah < <(hx_window_geometry "$about")
    hx_log "About on DUMMY0: ${aw}x$ah"
    # about_size SCALE WHAT: the About window's device size becomes its
    # size at scale 1 times SCALE, give or take Qt's rounding.
    about_size()
    {
        local w h _
        for _ in $(seq 1 100); do
            read -r _ _ w h < <(hx_window_geometry "$about")
            awk -v w="$w" -v h="$h" -v aw="$aw" -v ah="$ah" -v s="$1" \
                'BEGIN { dw = w - aw * s; dh = h - ah * s; exit !(dw > -2 && dw < 2 && dh > -2 && dh < 2) }' &&
                break
            sleep 0.2
        done
        awk -v w="$w" -v h="$h" -v aw="$aw" -v ah="$ah" -v s="$1" \
            'BEGIN { dw = w - aw * s; dh = h - ah * s; exit !(dw > -2 && dw < 2 && dh > -2 && dh < 2) }' ||
            hx_fail "$2: the About window is ${w}x$h, not ${aw}x$ah times $1"
        hx_log "ok: $2: the About window is ${w}x$h, scale $1"
    }
    timeout 5 xdotool windowmove --sync "$HX_WIN" 2000 300 || hx_fail "cannot move the main window"
    timeout 5 xdotool windowmove --sync "$about" 2000 700 || hx_fail "cannot move the About window"
    hx_expect_window_scale 1.75 "on DUMMY1"
    about_size 1.75 "on DUMMY1"
    set_monitors "DUMMY1 off"
    hx_expect_window_scale 1 "the monitor under it turned off"
    about_size 1 "the monitor under it turned off"
    # Without a window manager nobody brings the window onto the monitor
    # that is left (and openbox keeps it where it is when it fits); there
    # it shows all of its layout, the tip bar's left end in its bottom row.
    timeout 5 xdotool windowmove --sync "$HX_WIN" 300 300 || hx_fail "cannot move the main window"
    hx_expect_window_scale 1 "moved onto DUMMY0"
    read -r wx wy _ wh < <(hx_client_geometry "$HX_WIN")
    hx_wait_screen_pixel $((wx + 3)) $((wy + wh - 8)) FFFF80 "the tip bar on DUMMY0"
    hx_focus "$about"
    hx_key Escape
    hx_wait_gone '^About Huelark$'
    ;;
*) hx_fail "unknown case: $CASE" ;;
esac

hx_quit
hx_pass
