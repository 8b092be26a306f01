#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portal back end against the real thing: a headless sway showing one
# colour, PipeWire, and xdg-desktop-portal with its wlroots back end started
# by D-Bus activation on a private session bus. Whole sniffs run in it as a
# Wayland client, which must choose the portal on its own and take that
# colour from the still image the portal returns.
#
# sway will not run as root, so as root the session runs as the user
# huelark-test (created when missing), and where it can in mount and PID
# namespaces of its own: a private /tmp, because the wlroots portal always
# writes its picture to the same file there, and an end that takes every
# process of the session with it. Otherwise, and for an ordinary user, the
# session shares this machine's /tmp and its process group is stopped at
# the end. Exits with 77 (skipped) when this machine cannot run the stack;
# on failure prints the logs of every part.
#
# Before the sniffs, the real program runs in the same compositor as a
# Wayland client with a stored window position and is closed through the
# compositor: the close must keep that position, which no Wayland client
# can read.
#
# Environment: HUELARK_WAYLAND_SNIFF, the built tst_waylandsniff, which
# moves and clicks the compositor's pointer with HUELARK_POINTER_TOOL, the
# built huelark_virtualpointer, since a headless sway has no pointer
# device; HUELARK_BIN, the built program; HUELARK_WAYLAND_OUTPUTS=2 for
# two outputs side by side, the second at scale 2, each showing a picture
# whose pixels name their positions (made by HUELARK_PICTURE_TOOL), with the
# sniffs of the two-monitor cases; HUELARK_WAYLAND_OUTPUTS=turned for three
# outputs rotated, flipped, and both, whose copies must be what they show.
# From a build folder:
# ctest -L wayland --output-on-failure
set -u
COLOUR=3366cc
APP_ID=io.github.huelark.Huelark
# Where xdg-desktop-portal-wlr leaves every picture it takes.
PORTAL_PICTURE=/tmp/out.png
self=$(readlink -f "${BASH_SOURCE[0]}")
# The session runs a copy of this script, the shell library beside it.
shell=$(dirname "$self")/shell
[ -d "$shell" ] || shell=$(dirname "$self")/../../harness/shell
WS_NAME=real_portal
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/waylandsession.sh
source "$shell/waylandsession.sh"

# True once the compositor shows a window of the program.
app_window_shown()
{
    swaymsg -t get_tree 2>/dev/null | grep -q "\"app_id\": \"$APP_ID\""
}

# The program started with WinPosX 333 and WinPosY 277 in the work folder
# $1, closed through the compositor; fails unless the close kept them.
close_keeps_position()
{
    local dir=$1/close pid line watchdog status ended settings
    settings=$dir/config/huelark/huelark.cfg
    mkdir -p "$(dirname "$settings")"
    printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root WinPosX="333" WinPosY="277"/>\r\n</CONFIG>\r\n' \
        >"$settings"
    (cd "$dir" && XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS="disabled:" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        exec "$1/huelark") >"$1/logs/huelark.log" 2>&1 &
    pid=$!
    ws_wait_for 600 app_window_shown || { ws_say "FAIL: no window of $APP_ID"; kill "$pid"; return 1; }
    swaymsg "[app_id=\"$APP_ID\"] kill" >/dev/null || { ws_say "FAIL: swaymsg kill"; kill "$pid"; return 1; }
    # A program that does not end is stopped after 30 s; the wait itself
    # returns the moment it ends, so that the close can be timed.
    (sleep 30 && kill "$pid" 2>/dev/null && touch "$dir/hung") &
    watchdog=$!
    wait "$pid"
    status=$?
    ended=$(date +%s.%N)
    kill "$watchdog" 2>/dev/null
    if [ -e "$dir/hung" ]; then
        ws_say "FAIL: the program did not end when the compositor closed its window"
        return 1
    fi
    [ "$status" -eq 0 ] || { ws_say "FAIL: the program ended with status $status"; return 1; }
    ws_say "the close on sway: the process ended $(awk -v e="$ended" -v w="$(stat -c %.9Y "$settings")" \
        'BEGIN { printf "%.0f", (e - w) * 1000 }') ms after the settings were written"
    line=$(grep -a -o 'WinPosX="[^"]*" WinPosY="[^"]*"' "$settings")
    [ "$line" = 'WinPosX="333" WinPosY="277"' ] ||
        { ws_say "FAIL: the close wrote ${line:-no position}, expected WinPosX=\"333\" WinPosY=\"277\""; return 1; }
    ws_say "ok: the close through the compositor kept $line"
}

# True once the compositor shows the sniff's overlay.
overlay_shown()
{
    swaymsg -t get_tree 2>/dev/null | grep -q '"name": "Huelark Sniff"'
}

# Starts huelark --sniff in the scratch folder $1/$2, its output in
# $1/logs/$2.out and $2.err, and waits for its overlay; sets SNIFF_PID.
# Fails, having stopped it, when no overlay comes.
sniff_command_start()
{
    mkdir -p "$1/$2"
    (cd "$1/$2" && QT_QPA_PLATFORM=wayland \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        exec "$1/huelark" --sniff) >"$1/logs/$2.out" 2>"$1/logs/$2.err" &
    SNIFF_PID=$!
    ws_wait_for 600 overlay_shown && return 0
    ws_say "FAIL: no overlay of huelark --sniff: $(cat "$1/logs/$2.err")"
    kill "$SNIFF_PID"
    return 1
}

# Waits for the huelark --sniff that sniff_command_start $1 $2 started to
# end $3; sets SNIFF_STATUS, SNIFF_PRINTED and SNIFF_FILES (how many files
# it left in its folder). Fails, having stopped it, when it does not end.
sniff_command_end()
{
    ws_wait_for 300 bash -c "! kill -0 $SNIFF_PID 2>/dev/null" ||
        { ws_say "FAIL: huelark --sniff did not end $3"; kill "$SNIFF_PID"; return 1; }
    wait "$SNIFF_PID"
    SNIFF_STATUS=$?
    SNIFF_PRINTED=$(cat "$1/logs/$2.out")
    SNIFF_FILES=$(find "$1/$2" -mindepth 1 | wc -l)
}

# huelark --sniff in the work folder $1's scratch folder, taken with a
# click through the compositor on the one output of the solid colour:
# the colour printed, status 0, and no file written.
command_sniff()
{
    coproc POINTER { "$1/virtualpointer" 0 0 800 600 2>>"$1/logs/pointer.log"; }
    sniff_command_start "$1" command || { kill "$POINTER_PID"; return 1; }
    local command answer
    for command in "move 401 299" "move 400 300" press release; do
        echo "$command" >&"${POINTER[1]}"
        read -r -t 10 answer <&"${POINTER[0]}"
        [ "$answer" = ok ] || { ws_say "FAIL: pointer $command: ${answer:-no answer}"; kill "$SNIFF_PID" "$POINTER_PID"; return 1; }
        sleep 0.2
    done
    kill "$POINTER_PID" 2>/dev/null
    sniff_command_end "$1" command "after the click" || return 1
    local want="#${COLOUR^^}"
    if [ "$SNIFF_STATUS" != 0 ] || [ "$SNIFF_PRINTED" != "$want" ] || [ "$SNIFF_FILES" != 0 ]; then
        ws_say "FAIL: huelark --sniff ended with $SNIFF_STATUS, printed '$SNIFF_PRINTED' (expected '$want'), left $SNIFF_FILES files: $(cat "$1/logs/command.err")"
        return 1
    fi
    ws_say "ok: huelark --sniff printed $SNIFF_PRINTED and ended with 0, leaving no file"
}

# huelark --sniff ended with Escape, typed through the compositor into the
# overlay: status 1, nothing printed, no file written.
command_sniff_escape()
{
    sniff_command_start "$1" escape || return 1
    # The seat has a keyboard only while wtype's virtual one lives: the wait
    # before the key lets the program take the keyboard that appears.
    wtype -s 1000 -k Escape || { ws_say "FAIL: wtype could not type Escape"; kill "$SNIFF_PID"; return 1; }
    sniff_command_end "$1" escape "on Escape" || return 1
    if [ "$SNIFF_STATUS" != 1 ] || [ -n "$SNIFF_PRINTED" ] || [ "$SNIFF_FILES" != 0 ]; then
        ws_say "FAIL: huelark --sniff on Escape ended with $SNIFF_STATUS, printed '$SNIFF_PRINTED', left $SNIFF_FILES files: $(cat "$1/logs/escape.err")"
        return 1
    fi
    ws_say "ok: huelark --sniff ended with 1 on Escape, printing nothing and leaving no file"
}

# Prints sway's line for the output $2 at $3, 0 of the layout, whose
# background, made in the work folder $1, is a picture of $4 x $5 pixels
# that name their positions counted on from that left edge; the rest are
# more of sway's output options.
position_output()
{
    local work=$1 name=$2 left=$3 width=$4 height=$5
    shift 5
    "$work/positionpicture" make "$work/$name.png" "$width" "$height" "$left" 0 || return 1
    printf 'output %s resolution 1920x1080 position %s 0%s bg %s stretch\n' \
        "$name" "$left" "${*:+ $*}" "$work/$name.png"
}

# The session, as the user who runs it: $1 is the work folder, which holds
# a copy of the test program and the logs.
run_session()
{
    local work=$1 socket="" names name status
    ws_start_home "$work" || return 1
    # GTK, which the portals load, would start an accessibility bus of its own.
    export NO_AT_BRIDGE=1 GTK_A11Y=none

    local outputs=${HUELARK_WAYLAND_OUTPUTS:-1} tests="sniff portalPicture"
    # The pointer's picture is drawn into what grim reads back; hidden once
    # the pointer rests, it leaves the outputs' own.
    if [ "$outputs" = 2 ]; then
        {
            printf 'xwayland disable\nseat * hide_cursor 200\n' &&
                position_output "$work" HEADLESS-1 0 1920 1080 &&
                position_output "$work" HEADLESS-2 1920 1920 1080 scale 2
        } >"$work/sway.cfg" || { ws_say "cannot make the pictures"; return 1; }
        tests="outputCopies copiesGotReadyBeforehand everyOutput"
    elif [ "$outputs" = turned ]; then
        # A rotated output, a flipped one and one both flipped and rotated,
        # side by side, each showing a picture whose pixels name their
        # positions as the outputs show them.
        {
            printf 'xwayland disable\nseat * hide_cursor 200\n' &&
                position_output "$work" HEADLESS-1 0 1080 1920 transform 90 &&
                position_output "$work" HEADLESS-2 1080 1920 1080 transform flipped &&
                position_output "$work" HEADLESS-3 3000 1080 1920 transform flipped-270
        } >"$work/sway.cfg" || { ws_say "cannot make the pictures"; return 1; }
        outputs=3 tests="turnedOutputs turnedSniff"
    else
        printf 'xwayland disable\noutput HEADLESS-1 resolution 800x600 bg #%s solid_color\n' \
            "$COLOUR" >"$work/sway.cfg"
    fi
    WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$outputs WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        XDG_CURRENT_DESKTOP=sway sway -c "$work/sway.cfg" >"$work/logs/sway.log" 2>&1 &
    ws_wait_for 300 ws_wayland_socket "$XDG_RUNTIME_DIR" >/dev/null ||
        { ws_say "sway did not come up"; return "$WS_SKIP"; }
    socket=$(ws_wayland_socket "$XDG_RUNTIME_DIR")
    export WAYLAND_DISPLAY=$socket XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
    ws_say "sway on $WAYLAND_DISPLAY"
    # swaymsg finds the compositor through the socket that sway names after itself.
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    export SWAYSOCK
    # One output is enough to show where the close leaves the window.
    [ "$outputs" != 1 ] || close_keeps_position "$work" || return 1

    # Services that the bus starts inherit its environment, the Wayland
    # display included.
    ws_start_bus "$work" || { ws_say "no session bus"; return "$WS_SKIP"; }
    names=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListActivatableNames 2>&1)
    # xdg-desktop-portal offers Screenshot only when a back end can ask the
    # user for access (the GTK one here), even when it does not ask.
    for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.wlr \
        org.freedesktop.impl.portal.desktop.gtk; do
        grep -q "\"$name\"" <<<"$names" || { ws_say "D-Bus cannot start $name"; return "$WS_SKIP"; }
    done

    # The wlroots portal does not start without PipeWire.
    ws_start_pipewire "$work" || { ws_say "PipeWire did not come up"; return "$WS_SKIP"; }

    # In a sanitizer build, leaks go unchecked here: Qt unloads its Wayland
    # plugins before the leak check runs, so what they keep at exit cannot
    # even be named in a suppression. Memory errors are still caught.
    mkdir -p "$work/app"
    (cd "$work/app" && QT_QPA_PLATFORM=wayland HUELARK_DESKTOP_COLOUR="#$COLOUR" \
        HUELARK_POINTER_TOOL="$work/virtualpointer" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 400 "$work/tst_waylandsniff" $tests) >"$work/logs/sniff.log" 2>&1
    status=$?
    cat "$work/logs/sniff.log" >&2
    [ "$status" = 0 ] || return "$status"
    # The one-shot sniff from a shortcut, through the same portal.
    [ "$outputs" != 1 ] || command_sniff "$work" || return 1
    [ "$outputs" != 1 ] || command_sniff_escape "$work" || return 1
    return 0
}

# Copies the programs the session runs, and this script, into the folder
# $1 under fixed names.
copy_programs()
{
    cp "$HUELARK_WAYLAND_SNIFF" "$1/tst_waylandsniff" &&
        cp "$HUELARK_PICTURE_TOOL" "$1/positionpicture" &&
        cp "$HUELARK_POINTER_TOOL" "$1/virtualpointer" &&
        cp "$HUELARK_BIN" "$1/huelark" &&
        cp "$self" "$1/real_portal.sh" &&
        ws_copy_shell "$1"
}

# Runs the session as $1 in a work folder of its own, as a process group
# that is stopped, with everything the bus started in it, at the end.
run_as()
{
    local user=$1 work status
    work=$(mktemp -d "${TMPDIR:-/tmp}/huelark-wayland.XXXXXX") || ws_skip "no temporary folder"
    copy_programs "$work"
    ws_run_clean "$work" "$user" HUELARK_WAYLAND_OUTPUTS="${HUELARK_WAYLAND_OUTPUTS:-1}" \
        bash "$work/real_portal.sh" --session "$work"
    status=$?
    [ "$status" -eq 0 ] || ws_print_logs "$work"
    rm -rf -- "$work"
    return "$status"
}

case "${1:-}" in
--session)
    run_session "$2"
    exit $?
    ;;
--private)
    # In namespaces of our own: a fresh /tmp, gone when we end.
    mount -t tmpfs -o mode=1777 huelark-tmp /tmp || ws_skip "cannot mount a private /tmp"
    unset TMPDIR
    run_as "$2"
    exit $?
    ;;
esac

for program in "HUELARK_WAYLAND_SNIFF|tst_waylandsniff" "HUELARK_PICTURE_TOOL|the picture tool" \
    "HUELARK_POINTER_TOOL|the pointer tool" "HUELARK_BIN|the built program"; do
    var=${program%%|*}
    if [ -z "${!var:-}" ] || [ ! -x "${!var}" ]; then
        ws_say "$var does not name ${program#*|}"
        exit 1
    fi
done
for tool in sway swaymsg swaybg pipewire dbus-daemon dbus-send grim setsid wtype; do
    command -v "$tool" >/dev/null || ws_skip "$tool is not installed"
done

user=$(ws_session_user) || ws_skip "cannot create the user $WS_TEST_USER"
if [ "$(id -u)" -eq 0 ]; then
    namespaces=(unshare --mount --pid --fork --kill-child --mount-proc --propagation private)
    if "${namespaces[@]}" true 2>/dev/null; then
        # The private /tmp hides whatever lies below /tmp here, the source
        # and build trees included: what the session needs goes elsewhere first.
        stage=$(mktemp -d /var/tmp/huelark-wayland-stage.XXXXXX) || ws_skip "no staging folder"
        copy_programs "$stage"
        export HUELARK_WAYLAND_SNIFF=$stage/tst_waylandsniff HUELARK_BIN=$stage/huelark
        export HUELARK_PICTURE_TOOL=$stage/positionpicture HUELARK_POINTER_TOOL=$stage/virtualpointer
        for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
            if [ -n "${!var:-}" ]; then
                export "$var=$(ws_sanitizer_options "$var" "$stage")"
            fi
        done
        "${namespaces[@]}" bash "$stage/real_portal.sh" --private "$user"
        status=$?
        rm -rf -- "$stage"
        exit "$status"
    fi
fi
ws_say "the session shares this machine's /tmp"
if [ -e "$PORTAL_PICTURE" ] && [ "$(stat -c %U "$PORTAL_PICTURE")" != "$user" ]; then
    ws_skip "$PORTAL_PICTURE belongs to another user, and the wlroots portal cannot replace it"
fi
run_as "$user"
exit $?
