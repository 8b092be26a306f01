# SPDX-License-Identifier: MIT
# First start without a settings file: the window opens at 200, 200 and
# File > Quit writes exactly the default settings file.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/fixtures"

hx_start_xvfb
hx_start_app

read -r x y w h < <(hx_window_geometry)
hx_expect_eq "$x,$y" "200,200" "window position"
hx_expect_eq "${w}x$h" "354x233" "window size"
[ -e "$(hx_cfg)" ] && hx_fail "huelark.cfg exists before the window closed"

hx_shot first-start
[ -s "$HX_LAST_SHOT" ] || hx_fail "empty screenshot"
# The default palette is on the screen: box Color1 green, Color4 red.
hx_wait_pixel 20 172 00FF00 "pixel inside Color1"
hx_expect_eq "$(hx_pixel 125 172)" "FF0000" "pixel inside Color4"

hx_quit
cmp -- "$fixtures/default.cfg" "$(hx_cfg)" ||
    hx_fail "huelark.cfg differs from fixtures/default.cfg: $(od -c "$(hx_cfg)" | head -n 8)"
hx_pass
