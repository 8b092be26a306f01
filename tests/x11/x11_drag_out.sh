# SPDX-License-Identifier: MIT
# Drags between Huelark and another program on the same display (a small Qt
# program of the tests, droppeer.cpp). A palette box dropped on the other
# program's text field gives "#RRGGBB", the preview panel dropped on its
# colour well gives the colour as application/x-color, and so does a well
# that takes a drop only as a copy (as a GTK colour button); inside Huelark the
# text that now rides along changes nothing, and whatever the other program
# drags onto Huelark is refused.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

[ -x "${HUELARK_DROP_PEER:-}" ] || hx_fail "HUELARK_DROP_PEER does not name the drop peer"

hx_start_xvfb
hx_start_app

peer_out=$HX_WORK/peer.out
QT_QPA_PLATFORM=xcb "$HUELARK_DROP_PEER" >"$peer_out" 2>"$HX_WORK/peer.err" &
hx_track $!
peer_win=$(hx_wait_window '^Huelark drop peer$' 60)
# shellcheck disable=SC2034  # WIDTH, HEIGHT, SCREEN and WINDOW come with the eval
eval "$(xdotool getwindowgeometry --shell "$peer_win")"
peer_x=$X peer_y=$Y

# peer_report PREFIX: the last line of the peer's output that starts with it,
# waiting a while for it to come.
peer_report()
{
    local i line
    for i in $(seq 1 200); do
        line=$(grep "^$1 " "$peer_out" | tail -n 1)
        [ -n "$line" ] && { echo "${line#"$1" }"; return 0; }
        sleep 0.1
    done
    echo "(nothing)"
}

# A client point of the main window and of the peer, on the screen.
main_point() { hx_screen_point "$1" "$2"; }
peer_point() { echo "$((peer_x + $1)) $((peer_y + $2))"; }

# -- out of Huelark: box Color3 (orange) onto the peer's text field
read -r bx by < <(main_point 91 172)
read -r fx fy < <(peer_point 150 25)
hx_drag_screen "$bx" "$by" "$fx" "$fy" 12
hx_shot box-on-field
hx_expect_eq "$(peer_report field)" "#FF6600" "the peer's text field after Color3 was dropped on it"

# -- the preview panel onto the peer's colour well, after making it #123456
hx_click 208 144
hx_key ctrl+a
hx_type "#123456"
hx_key Return
read -r px py < <(main_point 300 120)
read -r wx wy < <(peer_point 150 90)
hx_drag_screen "$px" "$py" "$wx" "$wy" 12
hx_expect_eq "$(peer_report color)" "QColor #ff123456" "application/x-color dropped on the peer's well"

# -- box Color3 onto the well that takes only a copy
read -r cx cy < <(peer_point 150 265)
hx_drag_screen "$bx" "$by" "$cx" "$cy" 12
hx_shot box-on-copy-well
hx_expect_eq "$(peer_report copy-color)" "#ffff6600" "Color3 dropped on the peer's copy-only well"

# -- inside Huelark the text that rides along changes nothing: Color3 onto
# the web field, the decimal field and a spin box
for target in "208 144" "89 144" "77 26"; do
    read -r tx ty < <(main_point $target)
    hx_drag_screen "$bx" "$by" "$tx" "$ty" 12
done
hx_shot box-on-fields

# -- into Huelark from the peer: every drop is refused
read -r sx sy < <(peer_point 150 180)
n=0
for target in "208 144" "89 144" "77 26" "91 172" "300 120" "20 172"; do
    read -r tx ty < <(main_point $target)
    hx_drag_screen "$sx" "$sy" "$tx" "$ty" 12
    n=$((n + 1))
    for _ in $(seq 1 200); do
        results=$(grep -c '^drag-result ' "$peer_out" || true)
        [ "$results" -ge "$n" ] && break
        sleep 0.1
    done
    [ "$results" -ge "$n" ] || hx_fail "the peer's drag onto client $target did not end"
    hx_expect_eq "$(grep '^drag-result ' "$peer_out" | tail -n 1)" "drag-result ignore" \
        "the peer's drag dropped on Huelark at client $target"
done
hx_shot peer-drags

# The view shows the colour set above and nothing from the drags.
hx_wait_pixel 300 100 123456 "the preview panel after all the drags"
hx_quit
hx_expect_eq "$(hx_cfg_attr Color)" "#123456" "the web field's text in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color1)" "#00FF00" "Color1 in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color1Name)" "#00FF00 Green" "Color1Name in huelark.cfg"
hx_expect_eq "$(hx_cfg_attr Color3)" "#FF6600" "Color3 in huelark.cfg"
hx_pass
