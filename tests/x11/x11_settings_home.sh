# SPDX-License-Identifier: MIT
# The settings follow the user, not the folder the program starts in: one
# huelark.cfg in XDG_CONFIG_HOME/huelark, made at the first close and open
# to the user alone, and no file in the folders it was started from. The
# file an earlier release kept in the home folder gives the palette until
# then, and is left as it was.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
export HX_CONFIG_HOME="$HX_WORK/config-home" # made by the program
earlier="$HX_WORK/home/huelark.cfg"
printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root Color="#336699" Color4="#0000FF"/>\r\n</CONFIG>\r\n' \
    >"$earlier"
cp -- "$earlier" "$HX_WORK/earlier.copy"

hx_start_app
first_folder=$HX_RUN_DIR
# The earlier file's colour and box Color4 (blue where the default is red).
hx_wait_pixel 256 95 336699 "pixel inside PanelColor, from the earlier file"
hx_expect_eq "$(hx_pixel 125 172)" "0000FF" "pixel inside Color4, from the earlier file"
hx_click 208 144 # TxtWeb
hx_key ctrl+a
hx_type "#FF6600"
hx_key Return
hx_wait_pixel 256 95 FF6600 "pixel inside PanelColor after Return"
hx_quit

hx_expect_eq "$(hx_cfg)" "$HX_CONFIG_HOME/huelark/huelark.cfg" "where the settings went"
hx_expect_eq "$(hx_cfg_attr Color),$(hx_cfg_attr Color4)" "#FF6600,#0000FF" "the settings written"
hx_expect_eq "$(stat -c %a "$HX_CONFIG_HOME") $(stat -c %a "$HX_APP_DIR")" "700 700" \
    "modes of the folders the close made"
cmp -s -- "$HX_WORK/earlier.copy" "$earlier" || hx_fail "the earlier file was changed"

# Started from another folder: the same palette, from the new file.
hx_start_app
[ "$HX_RUN_DIR" != "$first_folder" ] || hx_fail "both starts ran in one folder"
hx_wait_pixel 256 95 FF6600 "pixel inside PanelColor at the second start"
hx_shot second-start
hx_quit
hx_expect_eq "$(find "$first_folder" "$HX_RUN_DIR" -mindepth 1 | wc -l)" 0 \
    "files in the folders the program started in"
hx_expect_eq "$(ls -A "$HX_APP_DIR")" "huelark.cfg" "files in the settings folder"
cmp -s -- "$HX_WORK/earlier.copy" "$earlier" || hx_fail "the earlier file was changed"
hx_pass
