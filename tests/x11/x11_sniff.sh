# SPDX-License-Identifier: MIT
# Sniff on a real screen: the colour of a pixel outside the main window
# becomes the current colour and is stored at quit.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
timeout 5 xsetroot -solid '#3366cc' || hx_fail "xsetroot failed"
hx_start_app
hx_shot desktop
hx_expect_eq "$(hx_screen_pixel 900 600)" "3366CC" "root window pixel at 900,600"

hx_click 300 25           # BtnPick "Sniff", 248,8 104x35
hx_wait_window '^Huelark Sniff$' 60 >/dev/null
sleep 0.5
hx_shot overlay
timeout 5 xdotool mousemove --sync 900 600 || hx_fail "mousemove to 900,600 failed"
sleep 0.3
timeout 5 xdotool mousemove --sync 901 601 || hx_fail "mousemove to 901,601 failed"
sleep 0.3
hx_shot preview
timeout 5 xdotool click 1 || hx_fail "click at 901,601 failed"
sleep 0.5
# The overlay is gone: the main window takes input again.
hx_wait_gone '^Huelark Sniff$'
hx_shot after-sniff
hx_wait_pixel 256 95 3366CC "pixel inside PanelColor after the sniff"
# Getting the overlay ready on the way to Sniff leaves the main window's
# widgets drawn into the window itself: with X windows of their own, each
# paint of theirs is put to the server twice.
children=$(timeout 5 xwininfo -children -id "$HX_WIN" | sed -n 's/^ *\([0-9]*\) child.*/\1/p')
hx_expect_eq "$children" "0" "X windows inside the main window after a sniff"

hx_quit
hx_expect_eq "$(hx_cfg_attr Color)" "#3366CC" "Color in huelark.cfg"
hx_pass
