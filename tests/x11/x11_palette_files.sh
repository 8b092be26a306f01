# SPDX-License-Identifier: MIT
# Export and import through the real file dialogs: a name typed without an
# extension gets ".hlk", the file holds the 21 palette keys, an import
# brings them back, the close still writes huelark.cfg in the settings
# folder, and nothing else is written under the home folder.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb
hx_start_app

set_web_colour()
{
    hx_click 208 144      # TxtWeb
    hx_key ctrl+a
    hx_type "$1"
    hx_key Return
}

# file_dialog TITLE PATH: answer a file dialog by typing a full path.
file_dialog()
{
    local dlg
    dlg=$(hx_wait_window "$1" 60)
    hx_focus "$dlg"
    sleep 0.5
    hx_key ctrl+a         # the field may hold the last file's name
    hx_type "$2"
    hx_shot "dialog-typed"
    hx_key Return
    hx_wait_gone "$1"
    hx_focus "$HX_WIN"
}

palettes="$HX_WORK/palettes"
mkdir -p "$palettes"

# Box Color5 takes "#ABCDEF" by a drag from the preview panel.
set_web_colour "#ABCDEF"
hx_drag 300 120 161 172
hx_key alt+f
hx_key e
file_dialog '^Save Huelark Color file$' "$palettes/mine"

pal="$palettes/mine.hlk"
[ -f "$pal" ] || hx_fail "export did not write $pal: $(ls -A "$palettes")"
[ -e "$palettes/mine" ] && hx_fail "export wrote the name without its extension"
keys=$(grep -a -m 1 '^  <root ' "$pal" | grep -o ' [A-Za-z0-9]*="' | tr -d ' ="' | tr '\n' ' ')
hx_expect_eq "$keys" "Color Color1 Color2 Color3 Color4 Color5 Color6 Color7 Color8 Color9 Color10 \
Color1Name Color2Name Color3Name Color4Name Color5Name Color6Name Color7Name Color8Name Color9Name \
Color10Name " "keys of the palette file, in order"
hx_expect_eq "$(hx_attr Color "$pal")" "#ABCDEF" "Color in the palette file"
hx_expect_eq "$(hx_attr Color5 "$pal")" "#ABCDEF" "Color5 in the palette file"
hx_expect_eq "$(hx_attr Color5Name "$pal")" "#ABCDEF Purple" "Color5Name in the palette file"
hx_expect_eq "$(hx_attr Color10Name "$pal")" "#000000 Black" "Color10Name in the palette file"
cp -- "$pal" "$HX_WORK/exported.hlk"

# Change the web field and box Color5, then import the file again.
set_web_colour "#111111"
hx_drag 300 120 161 172
hx_shot changed
hx_wait_pixel 161 172 111111 "pixel inside Color5 before the import"

hx_key alt+f
hx_key i
file_dialog '^Open Huelark Color file$' "$pal"
hx_shot imported
hx_wait_pixel 161 172 ABCDEF "pixel inside Color5 after the import"
hx_wait_pixel 256 95 ABCDEF "pixel inside PanelColor after the import"

hx_quit
# The file dialogs keep no state of their own (Qt's would be QtProject.conf).
left=$(find "$HX_WORK/home" -type f ! -path "$HX_APP_DIR/huelark.cfg")
[ -z "$left" ] || hx_fail "the program wrote files under its home folder: $left"
cmp -s -- "$pal" "$HX_WORK/exported.hlk" || hx_fail "the close changed the palette file"
[ -e "$palettes/huelark.cfg" ] && hx_fail "the close wrote huelark.cfg into the dialog's folder"
hx_expect_eq "$(hx_cfg_attr Color)" "#ABCDEF" "Color in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color5)" "#ABCDEF" "Color5 in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color5Name)" "#ABCDEF Purple" "Color5Name in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr WinPosX),$(hx_cfg_attr WinPosY)" "200,200" "window position in huelark.cfg"
hx_pass
