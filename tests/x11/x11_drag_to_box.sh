# SPDX-License-Identifier: MIT
# A real drag from the preview panel onto box Color3 stores the current
# colour and rebuilds the box's label from the web field and its old name.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
hx_start_app

hx_click 208 144          # TxtWeb
hx_key ctrl+a
hx_type "#123456"
hx_key Return

# PanelColor 248,87 104x67 to Color3 79,160 25x24, centre to centre.
hx_drag 300 120 91 172 10
hx_shot after-drop
hx_wait_pixel 91 172 123456 "pixel inside Color3 after the drop"
hx_expect_eq "$(hx_pixel 56 172)" "FFFF00" "pixel inside Color2, not dropped on"

hx_quit
hx_expect_eq "$(hx_cfg_attr Color3)" "#123456" "Color3 in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color3Name)" "#123456 Orange" "Color3Name in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color2)" "#FFFF00" "Color2 in huelark.cfg"
hx_pass
