#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole sniffs on KDE Plasma's compositor: a headless KWin with
# HUELARK_KWIN_OUTPUTS virtual outputs of 1920 x 1080 logical pixels side by
# side at the scale HUELARK_KWIN_SCALE, PipeWire, and a private session bus
# on which the desktop portal with its KDE back end can be started, as the
# fallback. The project is installed into a scratch prefix whose share
# folder KWin reads, and the test program runs from the path of the
# installed program, so that KWin's screenshot service serves it through
# the installed desktop entry exactly as it serves Huelark itself.
#
# With HUELARK_KWIN_CLIENT=x11, KWin runs its Xwayland too, and the test
# program, an X11 client of it, runs the cases that HUELARK_KWIN_CASES
# names (sniffTwice unless told) instead of the Wayland client's, which
# HUELARK_KWIN_WAYLAND_CASES may name: then those alone run, without the
# runs of the program where no desktop entry names it (at a fractional
# scale such as 1.5, whose device sizes those runs do not know).
#
# As root the session runs as the user huelark-test (created when missing).
# /usr/bin/kwin_wayland carries a file capability, which a restricted
# sandbox refuses to run: a copy without it runs instead. Exits with 77
# (skipped) when this machine cannot run the stack; on failure prints the
# logs of every part.
#
# Environment: HUELARK_KDE_SNIFF, the built tst_kdesniff; HUELARK_POINTER_TOOL,
# the built huelark_fakeinput (empty where the protocol files were missing
# at build time); HUELARK_BUILD_DIR, the build folder to install.
# From a build folder: ctest -L kde --output-on-failure
set -u
self=$(readlink -f "${BASH_SOURCE[0]}")
# The session runs a copy of this script, the shell library beside it.
shell=$(dirname "$self")/shell
[ -d "$shell" ] || shell=$(dirname "$self")/../../harness/shell
WS_NAME=kde_session
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/waylandsession.sh
source "$shell/waylandsession.sh"

# The display of KWin's Xwayland and its cookie's file, "DISPLAY
# XAUTHORITY", once the server answers (within 20 s): from the command line
# of KWin's Xwayland child, which names the display, and the cookie's file
# when it has one (-auth; KWin 5.27 gives none, and its server lets in
# every local client).
xwayland_display()
{
    local until=$((SECONDS + 20)) pid display cookie word previous
    while [ "$SECONDS" -lt "$until" ]; do
        display="" cookie=""
        for pid in $(cat /proc/"$KWIN_PID"/task/*/children 2>/dev/null); do
            [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = Xwayland ] || continue
            previous=""
            while IFS= read -r -d '' word; do
                case "$word" in :[0-9]*) display=$word ;; esac
                [ "$previous" = -auth ] && cookie=$word
                previous=$word
            done <"/proc/$pid/cmdline"
        done
        # The server answers once it has taken its sockets over from KWin.
        if [ -n "$display" ] && DISPLAY=$display XAUTHORITY=$cookie xdpyinfo >/dev/null 2>&1; then
            echo "$display $cookie"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# The session, as the user who runs it: $1 is the work folder, which holds
# the installed prefix, the programs and the logs.
run_session()
{
    local work=$1 status
    # KDE's portal saves into the pictures folder and fails without one.
    ws_start_home "$work" && mkdir -p "$HOME/Pictures" || return 1
    export XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share"
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    export WAYLAND_DISPLAY=huelark-kwin QT_QPA_PLATFORM=wayland

    ws_start_bus "$work" || { ws_say "no session bus"; return "$WS_SKIP"; }
    ws_start_pipewire "$work" || { ws_say "PipeWire did not come up"; return "$WS_SKIP"; }

    # Fake input for the test's pointer and keyboard; the screenshot
    # service keeps its own check, the one under test.
    local -a xwayland=()
    [ "$HUELARK_KWIN_CLIENT" = x11 ] && xwayland=(--xwayland)
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --width 1920 --height 1080 \
        --scale "$HUELARK_KWIN_SCALE" --output-count "$HUELARK_KWIN_OUTPUTS" \
        --socket "$WAYLAND_DISPLAY" --no-lockscreen "${xwayland[@]}" >"$work/logs/kwin.log" 2>&1 &
    KWIN_PID=$!
    ws_wait_for 300 ws_bus_name_owned org.kde.KWin || { ws_say "KWin did not come up"; return "$WS_SKIP"; }
    # The portal, should the test need it, starts with the session's variables.
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_DATA_DIRS \
        QT_QPA_PLATFORM >/dev/null 2>&1

    # In a sanitizer build, leaks go unchecked here: Qt unloads its Wayland
    # plugins before the leak check runs.
    mkdir -p "$work/app"
    if [ "$HUELARK_KWIN_CLIENT" = x11 ]; then
        local x11
        x11=$(xwayland_display) || { ws_say "KWin's Xwayland did not come up"; return 1; }
        ws_say "an X11 client of Xwayland on ${x11%% *}"
        # shellcheck disable=SC2086 # the cases, a word each
        (cd "$work/app" && HUELARK_POINTER_TOOL="$work/fakeinput" QT_QPA_PLATFORM=xcb \
            DISPLAY="${x11%% *}" XAUTHORITY="${x11#* }" \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            timeout 200 "$work/prefix/bin/huelark" $HUELARK_KWIN_CASES) >"$work/logs/sniff.log" 2>&1
        status=$?
        cat "$work/logs/sniff.log" >&2
        return "$status"
    fi
    (cd "$work/app" && HUELARK_POINTER_TOOL="$work/fakeinput" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 200 "$work/prefix/bin/huelark" ${HUELARK_KWIN_WAYLAND_CASES:-stillImages sniff sniffTwice stillShownOneToOne}) >"$work/logs/sniff.log" 2>&1
    status=$?
    cat "$work/logs/sniff.log" >&2
    [ "$status" -eq 0 ] || return "$status"
    [ -z "${HUELARK_KWIN_WAYLAND_CASES:-}" ] || return 0
    # The same program where no desktop entry names it: KWin refuses it,
    # and the portal answers instead, or fails without a Pictures folder.
    (cd "$work/app" && HUELARK_KWIN_UNLISTED=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 100 "$work/unlisted/tst_kdesniff" unlisted unlistedWithoutPictures) \
        >"$work/logs/unlisted.log" 2>&1
    status=$?
    cat "$work/logs/unlisted.log" >&2
    [ "$status" -eq 0 ] || return "$status"
    # The same program through kwin-entry.sh, as scripts/run.sh starts a
    # build: KWin copies the screen for it, and after it the entry is gone,
    # with the one that an ended run left behind.
    local applications="$XDG_DATA_HOME/applications" left
    mkdir -p "$applications"
    printf '[Desktop Entry]\nType=Application\nName=left\nExec=/nowhere\n' \
        >"$applications/io.github.huelark.Huelark.run-999999999.desktop"
    (cd "$work/app" && HUELARK_KWIN_ENTRY=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 100 bash "$work/kwin-entry.sh" "$work/unlisted/tst_kdesniff" listedForTheRun) \
        >"$work/logs/entry.log" 2>&1
    status=$?
    cat "$work/logs/entry.log" >&2
    [ "$status" -eq 0 ] || return "$status"
    left=$(find "$applications" -name 'io.github.huelark.Huelark.run-*')
    [ -z "$left" ] || { ws_say "left in the applications folder: $left"; return 1; }
    # And KWin refuses the path again, once it has looked at the folder
    # again (kwin-entry.sh).
    sleep 1.6
    (cd "$work/app" && HUELARK_KWIN_UNLISTED=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 100 "$work/unlisted/tst_kdesniff" unlisted) >"$work/logs/unlisted-after.log" 2>&1
    status=$?
    cat "$work/logs/unlisted-after.log" >&2
    return "$status"
}

case "${1:-}" in
--session)
    run_session "$2"
    exit $?
    ;;
esac

for var in HUELARK_KDE_SNIFF HUELARK_BUILD_DIR HUELARK_KWIN_SCALE HUELARK_KWIN_OUTPUTS; do
    [ -n "${!var:-}" ] || { ws_say "$var is not set"; exit 1; }
done
[ -x "${HUELARK_POINTER_TOOL:-}" ] || ws_skip "no fake input tool (plasma-wayland-protocols missing at build time)"
for tool in kwin_wayland pipewire dbus-daemon dbus-send dbus-update-activation-environment setsid; do
    command -v "$tool" >/dev/null || ws_skip "$tool is not installed"
done
HUELARK_KWIN_CLIENT=${HUELARK_KWIN_CLIENT:-wayland}
HUELARK_KWIN_CASES=${HUELARK_KWIN_CASES:-sniffTwice}
if [ "$HUELARK_KWIN_CLIENT" = x11 ]; then
    for tool in Xwayland xdpyinfo; do
        command -v "$tool" >/dev/null || ws_skip "$tool is not installed"
    done
fi

user=$(ws_session_user) || ws_skip "cannot create the user $WS_TEST_USER"

work=$(mktemp -d "${TMPDIR:-/tmp}/huelark-kde.XXXXXX") || ws_skip "no temporary folder"
trap 'rm -rf -- "$work"' EXIT
# The installed tree, with the test program where the program would be.
cmake --install "$HUELARK_BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
mkdir -p "$work/unlisted"
cp "$HUELARK_KDE_SNIFF" "$work/prefix/bin/huelark" &&
    cp "$HUELARK_KDE_SNIFF" "$work/unlisted/tst_kdesniff" &&
    cp "$HUELARK_POINTER_TOOL" "$work/fakeinput" &&
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland" &&
    cp "$self" "$work/kde_session.sh" &&
    cp "$(dirname "$self")/../../scripts/kwin-entry.sh" "$work/kwin-entry.sh" &&
    ws_copy_shell "$work" || exit 1
ws_run_clean "$work" "$user" \
    HUELARK_KWIN_SCALE="$HUELARK_KWIN_SCALE" HUELARK_KWIN_OUTPUTS="$HUELARK_KWIN_OUTPUTS" \
    HUELARK_KWIN_CLIENT="$HUELARK_KWIN_CLIENT" HUELARK_KWIN_CASES="$HUELARK_KWIN_CASES" \
    HUELARK_KWIN_WAYLAND_CASES="${HUELARK_KWIN_WAYLAND_CASES:-}" \
    bash "$work/kde_session.sh" --session "$work"
status=$?
[ "$status" -eq 0 ] || [ "$status" -eq "$WS_SKIP" ] || ws_print_logs "$work"
exit "$status"
