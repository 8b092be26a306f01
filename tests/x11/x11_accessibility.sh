# SPDX-License-Identifier: MIT
# What a screen reader hears: the program's AT-SPI tree, read on a private
# session bus under Xvfb. Every slider, spin box and field is named after its
# caption, each palette box is a push button named after its hint (and says
# it can be dragged, has a menu and which keys it takes), the preview panel
# is a picture named after the current colour, and the sniff overlay has a
# name. The names follow changes of the colour and of a box's hint. The
# palette from real keys: F6 into the row and out, the arrows along it,
# Enter takes a box's colour, Insert and Ctrl+V keep the current one in a
# box, the Menu key and Shift+F10 open the box menu (copy and rename), each
# focus heard as the reader's focus events tell it; the Tab cycle is as
# designed.
# The main window is a frame, and nothing in the tree is left without a name
# but the containers a reader passes through. In the About window each
# caption labels its value and is read once, and the homepage link is a link
# that Tab reaches and Enter or Space opens (in a stand-in browser).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v xclip >/dev/null || hx_fail "xclip is not installed"
hx_start_xvfb

# A private session bus, handed to the program too; the accessibility bus is
# started from it on demand. Debian's own Python has python3-pyatspi,
# whatever python3 is first on PATH.
hx_start_session_bus
export HX_SESSION_BUS=$DBUS_SESSION_BUS_ADDRESS
xs_use_home "$HX_WORK"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The browser the program hands addresses to: one line per address.
mkdir -p "$HX_WORK/bin"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$HX_WORK/opened" >"$HX_WORK/bin/xdg-open"
chmod +x "$HX_WORK/bin/xdg-open"
export PATH="$HX_WORK/bin:$PATH"

hx_start_app

# dump NAME: the tree now, into the work folder; prints the file's path.
dump()
{
    local file=$HX_WORK/atspi-$1.txt
    timeout 60 /usr/bin/python3 "$here/atspi-dump.py" Huelark 30 >"$file" 2>"$file.err" ||
        hx_fail "AT-SPI dump '$1' failed: $(cat "$file.err")"
    echo "$file"
}

# description LINE: the description field of a dump line; labels LINE: the
# names of the objects that label it; actions LINE: its action names;
# selected LINE: "selected" or nothing.
description() { cut -d'|' -f4 <<<"$1"; }
labels() { cut -d'|' -f7 <<<"$1"; }
actions() { cut -d'|' -f8 <<<"$1"; }
selected() { cut -d'|' -f9 <<<"$1"; }

# expect_object FILE ROLE NAME [DESCRIPTION-WORD...]: exactly one object of
# that role and name, whose description holds each word.
expect_object()
{
    local file=$1 role=$2 name=$3 line word count
    shift 3
    count=$(grep -c -F "|$role|$name|" "$file" || true)
    [ "$count" = 1 ] || hx_fail "$(basename "$file"): $count objects '$role' named '$name', expected 1"
    line=$(grep -F "|$role|$name|" "$file")
    for word in "$@"; do
        grep -qi -- "$word" <<<"$(description "$line")" ||
            hx_fail "$(basename "$file"): '$role' '$name' has the description '$(description "$line")', without '$word'"
    done
    hx_log "ok: $role '$name'"
}

# expect_all_named FILE: nothing in the tree without a name, shown or
# hidden, but the containers a reader passes through.
expect_all_named()
{
    local nameless
    nameless=$(grep -v -E '^ *[0-9]+\|(filler|scroll bar|menu bar|popup menu|separator)\|' "$1" |
        grep -E '^ *[0-9]+\|[^|]*\|\|' || true)
    [ -z "$nameless" ] || hx_fail "$(basename "$1"): objects without a name: $nameless"
    hx_log "ok: nothing in $(basename "$1") without a name"
}

first=$(dump start)
for caption in Red Green Blue; do
    expect_object "$first" "spin button" "$caption"
    expect_object "$first" slider "$caption"
done
expect_object "$first" text Dec
expect_object "$first" text Web
for hint in "#00FF00 Green" "#FFFF00 Yellow" "#FF6600 Orange" "#FF0000 Red" "#800080 Purple" \
    "#0000FF Blue" "#00FFFF Cyan" "#800000 Dark Red" "#FFFFFF White" "#000000 Black"; do
    expect_object "$first" "push button" "$hint" drag menu "Enter" "Insert" "Shift+F10"
    line=$(grep -F "|push button|$hint|" "$first")
    for action in press showmenu; do
        grep -qi -w "$action" <<<"$(actions "$line")" ||
            hx_fail "palette box '$hint' has the actions '$(actions "$line")', no $action"
    done
done
hx_log "ok: the ten palette boxes are push buttons named after their hints"
expect_object "$first" image "Current colour #000000" drag F6
# No control on show is left without a name (the client area is a bare
# container, depth 2, and holds them all).
nameless=$(grep -E '\|(spin button|slider|text|push button|filler|frame|label)\|\|[^|]*\|showing\|' "$first" |
    grep -v '^ *2|filler|' || true)
[ -z "$nameless" ] || hx_fail "objects without a name: $nameless"
expect_all_named "$first"
grep -q -E '^  1\|frame\|Huelark 2\.1\|' "$first" ||
    hx_fail "the main window is not a frame named 'Huelark 2.1': $(grep -E '^  1\|' "$first")"
hx_log "ok: the main window is a frame"


# The names follow the colour and a box's new hint.
hx_click 208 144
hx_key ctrl+a
hx_type "#FF6600"
hx_key Return
hx_drag 300 120 20 172 10       # preview panel onto Color1
after=$(dump after-drop)
grep -q -F "|Current colour #FF6600|" "$after" || hx_fail "the preview panel's name did not follow the colour"
grep -q -F "|#FF6600 Green|" "$after" || hx_fail "Color1's name did not follow its new hint"
hx_log "ok: the names follow the colour and the hint"

# The palette from the keyboard. The reader's focus events are heard from
# here on; the web field has the focus, from the typing above.
focus_log=$HX_WORK/focus.txt
/usr/bin/python3 "$here/atspi-focus.py" Huelark 200 >"$focus_log" 2>"$focus_log.err" &
hx_track $!
for _ in $(seq 1 100); do
    grep -q '^ready$' "$focus_log" 2>/dev/null && break
    sleep 0.1
done
grep -q '^ready$' "$focus_log" || hx_fail "the focus listener did not start: $(cat "$focus_log.err")"

# heard ROLE NAME [KIND]: waits (bounded) until the reader has been told that
# this object has the focus (or, with KIND "renamed", this new name), after
# the events heard before.
heard_lines=1
heard()
{
    local line
    for _ in $(seq 1 100); do
        line=$(tail -n +"$((heard_lines + 1))" "$focus_log" | grep -n -F "${3:-focused}|$1|$2|" | tail -n 1)
        if [ -n "$line" ]; then
            heard_lines=$((heard_lines + ${line%%:*}))
            hx_log "ok: the reader heard ${3:-focused} $1 '$2'"
            return 0
        fi
        sleep 0.1
    done
    hx_fail "the reader was not told ${3:-focused} $1 '$2'; it heard: $(tail -n +2 "$focus_log")"
}

# expect_focused FILE ROLE NAME: the one object that has the focus.
expect_focused()
{
    local focused
    focused=$(grep -E '^ *[0-9]+\|[^|]*\|[^|]*\|[^|]*\|showing\|focused\|' "$1" | cut -d'|' -f2,3)
    hx_expect_eq "$focused" "$2|$3" "the focused object in $(basename "$1")"
}

hx_key F6
heard "push button" "#FF6600 Green"
hx_key Right
heard "push button" "#FFFF00 Yellow"
# Arrived by a key, the box shows a focus ring, and a tooltip with its hint
# and the keys, which reaches below the window (on the bare screen, black).
hx_wait_pixel 48 172 000000 "the focus ring on Color2"
for _ in $(seq 1 10); do
    hx_shot keys-tooltip
    [ "$(hx_pixel 60 235)" != 000000 ] && break
    sleep 0.2
done
[ "$(hx_pixel 60 235)" != 000000 ] || hx_fail "no tooltip below Color2 after the arrow key"
hx_log "ok: the focused box has a ring and a tooltip"
hx_key Return                   # Color2's colour becomes current
keys=$(dump keys-take)
expect_focused "$keys" "push button" "#FFFF00 Yellow"
grep -q -F "|image|Current colour #FFFF00|" "$keys" || hx_fail "Enter on Color2 did not make yellow current"
[ "$(selected "$(grep -F '|push button|#FFFF00 Yellow|' "$keys")")" = selected ] ||
    hx_fail "Enter on Color2 did not mark it"
hx_expect_eq "$(grep -c '|push button|.*|selected$' "$keys")" 1 "marked boxes after Enter"
hx_shot keys-take
hx_key Right
heard "push button" "#FF6600 Orange"
hx_key Insert                   # yellow kept in Color3, its name too
heard "push button" "#FFFF00 Orange" renamed
hx_key End
heard "push button" "#000000 Black"
hx_key ctrl+v                   # yellow kept in Color10
heard "push button" "#FFFF00 Black" renamed
hx_key Home
heard "push button" "#FF6600 Green"
hx_key Right Right Right
heard "push button" "#FF0000 Red"
keys=$(dump keys-store)
for hint in "#FFFF00 Orange" "#FFFF00 Black"; do
    grep -q -F "|push button|$hint|" "$keys" || hx_fail "no box '$hint' after Insert and Ctrl+V"
done
grep -q -F "|image|Current colour #FFFF00|" "$keys" || hx_fail "a store changed the current colour"
hx_log "ok: Enter takes a box's colour, Insert and Ctrl+V keep the current one"

# The Menu key on Color4 opens the box menu once: one Escape closes it and
# gives the focus back to the box. (A reader learns of a popup menu from the
# focus of its items; the tree lists no popup.)
printf 'stale' | timeout 60 xclip -quiet -selection clipboard >/dev/null 2>&1 &
hx_track $!
sleep 0.3
hx_key Menu
hx_shot keys-menu
hx_key Down
heard "menu item" "Set color name"
hx_key Escape
heard "push button" "#FF0000 Red"
keys=$(dump keys-menu-closed)
expect_focused "$keys" "push button" "#FF0000 Red"
[ "$(selected "$(grep -F '|push button|#FF0000 Red|' "$keys")")" = selected ] ||
    hx_fail "the Menu key did not mark Color4"
hx_expect_eq "$(grep -c '|push button|.*|selected$' "$keys")" 1 "marked boxes after the Menu key"
hx_key Menu
sleep 0.3
hx_key Down Down Right Return   # "Copy color" > "as Web color"
sleep 0.5
hx_expect_eq "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" "#FF0000" "clipboard after the Menu key's copy"
heard "push button" "#FF0000 Red"

# Shift+F10 and "Set color name" rename Color4.
hx_key shift+F10
sleep 0.3
hx_key Down Return              # "Set color name"
hx_wait_window '^New Color Name$' 60 >/dev/null
hx_key ctrl+a
hx_type "Scarlet"
hx_key Return
hx_wait_gone '^New Color Name$' 60
heard "push button" "#FF0000 Scarlet" renamed
# No window manager gives the main window back its activation.
hx_focus "$HX_WIN"
sleep 0.5
keys=$(dump keys-renamed)
expect_focused "$keys" "push button" "#FF0000 Scarlet"
hx_log "ok: the Menu key and Shift+F10 open the box menu: copy and rename"

# Escape goes back to the web field, where the row was entered from, and the
# designed Tab cycle goes on from there.
hx_key Escape
heard text Web
hx_key Tab
heard "spin button" Red
hx_key F6                       # back to Color4, the box marked last
heard "push button" "#FF0000 Scarlet"
hx_key Tab
heard "spin button" Red
keys=$(dump keys-back)
expect_focused "$keys" "spin button" Red
hx_log "ok: F6, Escape and Tab leave the row; the Tab cycle is as designed"

# The sniff overlay, while it is open.
hx_click 300 25
hx_wait_window '^Huelark Sniff$' 60 >/dev/null
sniff=$(dump sniff)
grep -q -E '^ *1\|[^|]*\|Huelark Sniff\|' "$sniff" || hx_fail "the sniff overlay has no name in the tree"
hx_log "ok: the sniff overlay is named"
hx_click_screen 5 5
hx_shot after-sniff

# opened_count: how many addresses the stand-in browser has had.
opened_count() { if [ -f "$HX_WORK/opened" ]; then wc -l <"$HX_WORK/opened"; else echo 0; fi; }
wait_opened()
{
    for _ in $(seq 1 100); do
        [ "$(opened_count)" -ge "$1" ] && return 0
        sleep 0.1
    done
    hx_fail "$2: the browser was handed $(opened_count) addresses, expected $1"
}

# The About window from the keyboard: Tab leaves the text for the link,
# Enter and Space open the homepage, and the window stays open.
hx_key alt+h
sleep 0.3
hx_key a
about_win=$(hx_wait_window '^About Huelark$' 60)
hx_focus "$about_win"
sleep 0.3
hx_key Tab
shown=$(dump about-tab)
grep -q -E '\|link\|https://github\.com/huelark/huelark\|[^|]*\|showing\|focused\|' "$shown" ||
    hx_fail "Tab did not take the focus to the link: $(grep -F '|link|' "$shown")"
hx_shot about-link-focused
# Each caption of the About window is read once, as the label of its value;
# the link is a link that can be pressed.
expect_all_named "$shown"
about=$(sed -n '/^  1|dialog|About Huelark|/,/^  1|/p' "$shown")
[ -n "$about" ] || hx_fail "no About window in the tree"
for row in "Licence:|MIT License|label" "Author:|The Huelark team|label" \
    "Homepage:|https://github.com/huelark/huelark|link"; do
    IFS='|' read -r caption value role <<<"$row"
    count=$(cut -d'|' -f3 <<<"$about" | grep -c -F -- "$caption" || true)
    [ "$count" = 1 ] || hx_fail "'$caption' is in $count names of the About window, expected 1"
    line=$(grep -F "|$role|$value|" <<<"$about") || hx_fail "no $role named '$value' in the About window"
    [ "$(labels "$line")" = "$caption" ] ||
        hx_fail "'$value' is labelled by '$(labels "$line")', not by '$caption'"
done
link=$(grep -F '|link|' <<<"$about")
grep -qi -w press <<<"$(actions "$link")" || hx_fail "the link has the actions '$(actions "$link")', no press"
grep -q -F '|image|Licence badge|' <<<"$about" || hx_fail "the badge is not an image named 'Licence badge'"
hx_log "ok: the About window's captions, link and badge"
hx_key Return
wait_opened 1 "Enter on the link"
hx_key space
wait_opened 2 "Space on the link"
hx_expect_eq "$(sort -u "$HX_WORK/opened")" "https://github.com/huelark/huelark" "the addresses Enter and Space opened"
hx_key Escape
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^About Huelark$' >/dev/null 2>&1 || break
    sleep 0.1
done
hx_log "ok: Tab reaches the link, Enter and Space open it"

hx_quit
hx_pass
