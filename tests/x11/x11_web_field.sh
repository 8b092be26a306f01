# SPDX-License-Identifier: MIT
# Typing a web colour and pressing Return makes it current; it is stored at quit.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
hx_start_app

hx_click 208 144          # TxtWeb, 172,133 73x23
hx_key ctrl+a
hx_type "#FF6600"
hx_key Return
hx_shot after-return
# The preview panel shows the colour.
hx_wait_pixel 256 95 FF6600 "pixel inside PanelColor"

hx_quit
hx_expect_eq "$(hx_cfg_attr Color)" "#FF6600" "Color in huelark.cfg"
hx_pass
