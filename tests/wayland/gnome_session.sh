#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program inside a headless GNOME Shell session of its own, as one
# of its Wayland clients, and ends the session with it:
#
#   gnome_session.sh [--monitors N] [--scales "S1 S2 ..."] [--logical] [--x11]
#                    [--] PROGRAM [ARGUMENTS...]
#
# N virtual monitors of 1920 x 1080 device pixels side by side (1 unless
# told), each at its scale (1 unless told). mutter lays monitors out in
# device pixels, as stock GNOME does, unless --logical asks for its logical
# layout (the experimental scale-monitor-framebuffer). The session has a
# private session bus (which starts the portals, GNOME's own included, on
# demand), a private empty system bus in place of logind's, PipeWire, and a
# home folder of its own, given to PROGRAM as HOME. Animations are off.
# With --x11, PROGRAM is an X11 client of mutter's Xwayland instead.
#
# GNOME Shell will not run as root: as root the session runs as the user
# huelark-test (created when missing). PROGRAM, and every program that a
# HUELARK_ variable names, is copied into the session's work folder first,
# so that user can run it. Exits with PROGRAM's status,
# 77 (skipped) when this machine cannot run the session; on failure prints
# the last lines of every part's log.
set -u
WIDTH=1920
HEIGHT=1080
self=$(readlink -f "${BASH_SOURCE[0]}")
# The session runs a copy of this script, the shell library beside it.
shell=$(dirname "$self")/shell
[ -d "$shell" ] || shell=$(dirname "$self")/../../harness/shell
WS_NAME=gnome_session
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/waylandsession.sh
source "$shell/waylandsession.sh"

# True once the shell's screenshots and mutter's monitor configuration answer.
# Each question waits 2 s at most: a shell that hangs while it starts (seen
# under load, in a child it forked) would hold a plain call for good.
shell_answers()
{
    timeout 2 gdbus introspect --session -d org.gnome.Shell.Screenshot \
        -o /org/gnome/Shell/Screenshot >/dev/null 2>&1 &&
        timeout 2 gdbus call --session -d org.gnome.Mutter.DisplayConfig \
            -o /org/gnome/Mutter/DisplayConfig \
            -m org.gnome.Mutter.DisplayConfig.GetCurrentState >/dev/null 2>&1
}

# True once the shell answers, within 30 s however long each question takes.
shell_up()
{
    local until=$((SECONDS + 30))
    until shell_answers; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
}

# Starts GNOME Shell in the work folder $1 with the monitor options that
# follow, its process in SHELL_PID; true once it answers.
start_shell()
{
    local work=$1
    shift
    gnome-shell --headless --wayland --wayland-display="$WAYLAND_DISPLAY" "$@" \
        >>"$work/logs/gnome-shell.log" 2>&1 &
    SHELL_PID=$!
    shell_up
}

# The monitors at their scales, side by side, through DisplayConfig.
apply_scales()
{
    local -a scales=($1)
    local serial config="" x=0 i scale
    serial=$(gdbus call --session -d org.gnome.Mutter.DisplayConfig \
        -o /org/gnome/Mutter/DisplayConfig -m org.gnome.Mutter.DisplayConfig.GetCurrentState |
        sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
    [ -n "$serial" ] || return 1
    for i in "${!scales[@]}"; do
        scale=${scales[$i]}
        [ -n "$config" ] && config+=", "
        config+="($x, 0, $scale, 0, $([ "$i" = 0 ] && echo true || echo false), [('Meta-$i', '${WIDTH}x${HEIGHT}@60.000', @a{sv} {})])"
        # In the logical layout a monitor takes its device size over its scale.
        if [ "$LAYOUT" = logical ]; then
            x=$(awk -v x="$x" -v w="$WIDTH" -v s="$scale" 'BEGIN { printf "%d", x + w / s }')
        else
            x=$((x + WIDTH))
        fi
    done
    gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
        -m org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 "[$config]" "@a{sv} {}" \
        >/dev/null
}

# The display of mutter's Xwayland and its cookie, "DISPLAY XAUTHORITY",
# once both are known (within 20 s): from the shell's log, where mutter
# names the display it serves, else from its Xwayland child.
xwayland_display()
{
    local work=$1 until=$((SECONDS + 20)) pid display word cookie
    while [ "$SECONDS" -lt "$until" ]; do
        display=$(grep -o 'Using public X11 display :[0-9]*' "$work/logs/gnome-shell.log" |
            tail -n 1 | grep -o ':[0-9]*$')
        for pid in $(cat /proc/"$SHELL_PID"/task/*/children 2>/dev/null); do
            [ -z "$display" ] || break
            [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = Xwayland ] || continue
            while IFS= read -r -d '' word; do
                case "$word" in :[0-9]*) display=$word ;; esac
            done <"/proc/$pid/cmdline"
        done
        cookie=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
        if [ -n "$display" ] && [ -n "$cookie" ]; then
            echo "$display $cookie"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# The session, as the user who runs it, in the work folder $1.
run_session()
{
    local work=$1 status i
    shift
    ws_start_home "$work" || return 1
    # GTK, which the portals load, would start an accessibility bus of its own.
    export NO_AT_BRIDGE=1 GTK_A11Y=none
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-huelark

    # GNOME Shell asks logind on the system bus wherever systemd keeps
    # seats, and ends without an answer: an empty bus of its own answers.
    cat >"$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/system-bus</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$work/system-bus.conf" --nofork >"$work/logs/system-bus.log" 2>&1 &
    ws_start_bus "$work" || { ws_say "no session bus"; return "$WS_SKIP"; }
    ws_wait_for 300 test -S "$XDG_RUNTIME_DIR/system-bus" || { ws_say "no system bus"; return "$WS_SKIP"; }
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system-bus"
    ws_start_pipewire "$work" || { ws_say "PipeWire did not come up"; return "$WS_SKIP"; }

    gsettings set org.gnome.desktop.interface enable-animations false
    if [ "$LAYOUT" = logical ]; then
        gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']"
    fi
    # Services that the bus starts, the portals among them, get the session's environment.
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR NO_AT_BRIDGE GTK_A11Y \
        DBUS_SYSTEM_BUS_ADDRESS || { ws_say "cannot set the bus's environment"; return "$WS_SKIP"; }

    local -a monitors=()
    for i in $(seq 1 "$MONITORS"); do
        monitors+=(--virtual-monitor "${WIDTH}x${HEIGHT}")
    done
    # Under load the shell can hang for good while it starts (a child it
    # forks waits for a lock that another thread held at the fork): a shell
    # that does not answer is ended and started once more.
    if ! start_shell "$work" "${monitors[@]}"; then
        ws_say "GNOME Shell did not answer within 30 s; starting it once more"
        # shellcheck disable=SC2046 # one process id a word
        kill -KILL $(cat /proc/"$SHELL_PID"/task/*/children 2>/dev/null) "$SHELL_PID" 2>/dev/null
        wait "$SHELL_PID" 2>/dev/null
        start_shell "$work" "${monitors[@]}" ||
            { ws_say "GNOME Shell did not answer within 30 s"; return "$WS_SKIP"; }
    fi
    apply_scales "$SCALES" || { ws_say "cannot set the monitors' scales"; return 1; }
    ws_say "GNOME Shell on $WAYLAND_DISPLAY: $MONITORS monitor(s) at scale(s) $SCALES, $LAYOUT layout"

    local -a platform=(QT_QPA_PLATFORM=wayland)
    if [ "$CLIENT" = x11 ]; then
        local x11
        x11=$(xwayland_display "$work") || { ws_say "mutter's Xwayland did not come up"; return 1; }
        platform=(QT_QPA_PLATFORM=xcb DISPLAY="${x11% *}" XAUTHORITY="${x11#* }")
        ws_say "an X11 client of Xwayland on ${x11% *}"
    fi
    (cd "$work/home" && env "${platform[@]}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$work/program" "$@") >"$work/program.log" 2>&1
    status=$?
    cat "$work/program.log" >&2
    return "$status"
}

MONITORS=1
SCALES=""
LAYOUT=physical
CLIENT=wayland
if [ "${1:-}" = --session ]; then
    work=$2
    MONITORS=$3 SCALES=$4 LAYOUT=$5 CLIENT=$6
    shift 6
    run_session "$work" "$@"
    exit $?
fi
while [ $# -gt 0 ]; do
    case "$1" in
    --monitors) MONITORS=$2; shift 2 ;;
    --scales) SCALES=$2; shift 2 ;;
    --logical) LAYOUT=logical; shift ;;
    --x11) CLIENT=x11; shift ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] && [ -x "$1" ] || { ws_say "no program to run: ${1:-}"; exit 1; }
[ -n "$SCALES" ] || SCALES=$(printf '1 %.0s' $(seq 1 "$MONITORS"))
for tool in gnome-shell pipewire dbus-daemon dbus-update-activation-environment gdbus \
    gsettings setsid /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome; do
    command -v "$tool" >/dev/null || ws_skip "$tool is not installed"
done
[ "$CLIENT" = wayland ] || command -v Xwayland >/dev/null || ws_skip "Xwayland is not installed"


user=$(ws_session_user) || ws_skip "cannot create the user $WS_TEST_USER"
work=$(mktemp -d /var/tmp/huelark-gnome.XXXXXX) || ws_skip "no work folder"
trap 'rm -rf -- "$work"' EXIT
chmod 755 "$work"
cp -- "$1" "$work/program" && cp -- "$self" "$work/gnome_session.sh" && ws_copy_shell "$work" ||
    ws_skip "cannot copy $1"
shift
# Programs that PROGRAM starts, named by HUELARK_ variables, are copied too.
mkdir -p "$work/bin"
for var in $(compgen -v HUELARK_); do
    if [ -f "${!var}" ] && [ -x "${!var}" ]; then
        cp -- "${!var}" "$work/bin/$var" || ws_skip "cannot copy ${!var}"
        export "$var=$work/bin/$var"
    fi
done
declare -a passed=()
for var in QTEST_FUNCTION_TIMEOUT $(compgen -v HUELARK_); do
    [ -n "${!var:-}" ] && passed+=("$var=${!var}")
done
ws_run_clean "$work" "$user" "${passed[@]}" \
    bash "$work/gnome_session.sh" --session "$work" "$MONITORS" "$SCALES" "$LAYOUT" "$CLIENT" "$@"
status=$?
[ "$status" -eq 0 ] || ws_print_logs "$work"
exit "$status"
