# SPDX-License-Identifier: MIT
# Sniffs on a real X server with two monitors, the second at twice the
# density of the first: every case of two_monitor_cases.txt moves the real
# pointer there, checks the whole layout on the screen (the still picture
# everywhere, one preview beside the pointer on its own monitor) and takes
# the colour, which names the device pixel it came from.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

CASES="$(dirname "${BASH_SOURCE[0]}")/two_monitor_cases.txt"
SCREEN_W=1920
SCREEN_H=1080

hx_start_two_monitors
export HX_SCREEN_SCALE_FACTORS="DUMMY0=1;DUMMY1=2"
hx_show_position_picture
hx_start_app
# Off the corners and seams that the cases visit.
timeout 5 xdotool windowmove --sync "$HX_WIN" 600 300 || hx_fail "cannot move the main window"
sleep 0.5
hx_expect_window_scale 1 "on the first monitor"

hx_shot desktop
hx_expect_eq "$(hx_screen_pixel 2500 900)" "$(hx_picture_colour 2500 900)" "picture on the second monitor"

while IFS='|' read -r name moves; do
    case "$name" in '#'* | '') continue ;; esac
    hx_log "case: $name"
    hx_click 300 25 # BtnPick "Sniff"
    hx_wait_window '^Huelark Sniff$' 60 >/dev/null
    sleep 0.5
    # Until the first move the overlays show the still picture alone: what
    # the screen showed at the click, the Sniff button as it was then.
    hx_shot still
    base=$HX_LAST_SHOT
    for corner in 0,0 1919,1079 1920,0 3839,1079; do
        hx_expect_eq "$(hx_screen_pixel "${corner%,*}" "${corner#*,}")" \
            "$(hx_picture_colour "${corner%,*}" "${corner#*,}")" "$name: still picture at $corner"
    done
    for move in $moves; do
        screen=${move%%:*}
        at=${move#*:}
        x=$((screen * SCREEN_W + ${at%,*}))
        y=${at#*,}
        timeout 5 xdotool mousemove --sync "$x" "$y" || hx_fail "$name: mousemove to $x,$y failed"
        sleep 0.3
    done
    # The preview has the size of its monitor's scale, 1 and 2.
    hx_wait_layout "$base" $((screen * SCREEN_W)) 0 "$SCREEN_W" "$SCREEN_H" "$x" "$y" \
        "$name: the layout on the screen is not the still picture with one preview at $x,$y" \
        $((screen + 1))
    timeout 5 xdotool click 1 || hx_fail "$name: click failed"
    hx_wait_gone '^Huelark Sniff$'
    hx_wait_pixel 256 95 "$(hx_picture_colour "$x" "$y")" "$name: PanelColor"
    hx_wait_screen_pixel "$x" "$y" "$(hx_picture_colour "$x" "$y")" \
        "$name: the desktop again under the pointer"
done <"$CASES"

# A sniff started with the space bar while the pointer rests over the main
# window on the second monitor, released without a move: Qt sends no move
# then, so the pixel taken is the one under the pointer when the sniff
# began, which must be the second monitor's and not the nearest pixel of
# the first. The last click left the keyboard focus on BtnPick.
hx_log "case: still over the main window on the second monitor"
timeout 5 xdotool windowmove --sync "$HX_WIN" 2400 300 || hx_fail "cannot move the main window"
# There the window takes the monitor's scale, its whole layout twice as
# large: client points lie at twice their distance from the window's
# bottom-left corner (the menu bar's height is the font's).
hx_expect_window_scale 2 "on the second monitor"
read -r wx wy _ wh < <(hx_window_geometry)
at_scale_2() { echo "$((wx + 2 * $1)) $((wy + wh - 2 * (213 - $2)))"; }
# The tip bar's left end, in the bottom row of the layout: all of it shows.
read -r x y < <(at_scale_2 3 205)
hx_wait_screen_pixel "$x" "$y" FFFF80 "the tip bar on the second monitor"
hx_shot second-monitor
# Over the first palette box, green.
read -r x y < <(at_scale_2 20 172)
timeout 5 xdotool mousemove --sync "$x" "$y" || hx_fail "mousemove to $x,$y failed"
hx_wait_screen_pixel "$x" "$y" 00FF00 "the first box on the second monitor"
[ "$(hx_picture_colour 1919 "$y")" != 00FF00 ] || hx_fail "the box looks like the first monitor's edge"
hx_key space
hx_wait_window '^Huelark Sniff$' 60 >/dev/null
sleep 0.5
timeout 5 xdotool click 1 || hx_fail "still on the second monitor: click failed"
hx_wait_gone '^Huelark Sniff$'
timeout 5 xdotool windowmove --sync "$HX_WIN" 600 300 || hx_fail "cannot move the main window back"
hx_expect_window_scale 1 "back on the first monitor"
hx_wait_pixel 256 95 00FF00 "still on the second monitor: PanelColor"

# The About window, opened on the first monitor and moved onto the second,
# takes the second's scale as well: twice its device size there.
hx_focus "$HX_WIN"
hx_key alt+h
hx_key a
about=$(hx_wait_window '^About Huelark$' 20)
read -r _ _ aw ah < <(hx_window_geometry "$about")
timeout 5 xdotool windowmove --sync "$about" 2400 300 || hx_fail "cannot move the About window"
for _ in $(seq 1 100); do
    read -r _ _ w h < <(hx_window_geometry "$about")
    [ "$w $h" = "$((2 * aw)) $((2 * ah))" ] && break
    sleep 0.2
done
hx_expect_eq "$w x $h" "$((2 * aw)) x $((2 * ah))" "About window on the second monitor, device size"
hx_focus "$about"
hx_key Escape
hx_wait_gone '^About Huelark$'

hx_quit
hx_pass
