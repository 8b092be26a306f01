# SPDX-License-Identifier: MIT
# A right press on a box opens the box menu; "Copy color" > "as Web color"
# puts the box's web code on the X clipboard, where another program reads it.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

command -v xclip >/dev/null || hx_fail "xclip is not installed"
hx_start_xvfb
hx_start_app

# Something else owns the clipboard first, so a stale text cannot pass.
printf 'stale' | timeout 30 xclip -quiet -selection clipboard >/dev/null 2>&1 &
hx_track $!
sleep 0.3

hx_click 20 172 3         # right press on Color1, 8,160 25x24
hx_shot box-menu
hx_key Down Down          # "Set color name", then "Copy color"
hx_key Right              # into the submenu: "as Web color"
hx_shot copy-submenu
hx_key Return
sleep 0.5

clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
hx_expect_eq "$clip" "#00FF00" "clipboard text"
hx_quit
hx_pass
