# SPDX-License-Identifier: MIT
# Help > About under a window manager (openbox): the About window's
# contents are centred on the main window's contents, whatever the frames.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

hx_start_xvfb 1024x768
hx_start_openbox
hx_start_app

# Twice the centre of a window's contents, so that it stays a whole number.
doubled_centre()
{
    local x y w h
    read -r x y w h < <(hx_client_geometry "$1")
    echo "$((x * 2 + w)) $((y * 2 + h))"
}
read -r mx my < <(doubled_centre "$HX_WIN")

for round in first second; do
    hx_focus "$HX_WIN"
    hx_key alt+h
    hx_key a
    about=$(hx_wait_window '^About Huelark$' 20)
    sleep 0.5
    hx_shot "about-$round"
    read -r ax ay < <(doubled_centre "$about")
    # Half a pixel apart at most, where the two sizes differ in parity.
    dx=$((ax - mx)) dy=$((ay - my))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
        hx_fail "$round About: centre $((ax / 2)),$((ay / 2)), main window's contents $((mx / 2)),$((my / 2))"
    hx_log "ok: $round About centred on the main window's contents at $((mx / 2)),$((my / 2))"
    hx_key Escape
    hx_wait_gone '^About Huelark$'
    # The second time the main window is elsewhere.
    timeout 5 xdotool windowmove "$HX_WIN" 420 300 || hx_fail "windowmove failed"
    sleep 0.5
    read -r mx my < <(doubled_centre "$HX_WIN")
done

hx_quit
hx_pass
