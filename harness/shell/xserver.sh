# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Private X servers and scratch homes, sourced by the real-display tests,
# the install tests and the benchmarks: the one place that starts them.
#
# A server picks its own display number (-displayfd), so tests running side
# by side never take each other's display, and DISPLAY is exported once it
# accepts clients. A scratch home holds the folders a desktop program
# writes to, so no real user state is touched.

XS_SERVER_PID="" # the server started last, until xs_stop_server

# xs_alive PID: true while the process runs; an ended child that is not yet
# reaped counts as ended.
xs_alive()
{
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# xs_stop_pid PID: ends one of our own children: TERM, a bounded wait, then KILL.
xs_stop_pid()
{
    local pid=$1
    # Each step may fail once the process is gone; none may end a caller
    # that runs with set -e.
    if xs_alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 30); do
            xs_alive "$pid" || break
            sleep 0.1
        done
        if xs_alive "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    wait "$pid" 2>/dev/null || true
}

xs_stop_server()
{
    [ -n "$XS_SERVER_PID" ] && xs_stop_pid "$XS_SERVER_PID"
    XS_SERVER_PID=""
}

# xs_make_home DIR: DIR/home with its XDG folders, and DIR/runtime for
# XDG_RUNTIME_DIR (mode 700, as the session's own).
xs_make_home()
{
    mkdir -p "$1/home/.config" "$1/home/.cache" "$1/home/.local/share" "$1/runtime" &&
        chmod 700 "$1/runtime"
}

# xs_use_home DIR: exports HOME, the XDG folders and XDG_RUNTIME_DIR of the
# scratch home that xs_make_home made in DIR.
xs_use_home()
{
    export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_CACHE_HOME="$1/home/.cache" \
        XDG_DATA_HOME="$1/home/.local/share" XDG_RUNTIME_DIR="$1/runtime"
}

# Waits for the display number that the server just started writes to
# FILE; exports DISPLAY, or stops the server and fails when it ends first.
xs__take_display()
{
    local file=$1
    for _ in $(seq 1 300); do
        [ -s "$file" ] && break
        xs_alive "$XS_SERVER_PID" || break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        xs_stop_server
        return 1
    fi
    DISPLAY=":$(head -n 1 "$file")"
    export DISPLAY
}

# xs_start_xvfb DIR [WxH] [Xvfb options...]: a private Xvfb of one screen
# (1280x1024 unless given, 24 bits), logging to DIR/xvfb.log. -noreset:
# the server keeps the root background and selections when a short-lived
# client such as xsetroot disconnects.
xs_start_xvfb()
{
    local dir=$1 size=${2:-1280x1024}
    shift
    [ $# -gt 0 ] && shift
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; return 1; }
    : >"$dir/display"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" "$@" \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XS_SERVER_PID=$!
    xs__take_display "$dir/display"
}

# xs_dummy_xorg_conf FILE WIDTH HEIGHT: an Xorg configuration in FILE for
# the dummy driver, with no input devices and a root of WIDTH x HEIGHT
# that xrandr can split into monitors.
xs_dummy_xorg_conf()
{
    cat >"$1" <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual $2 $3
    EndSubSection
EndSection
CONF
}

# xs_start_xorg DIR CONFIG: a private Xorg with that configuration (the
# dummy driver, say), logging to DIR/xorg.log and DIR/xorg.out.
xs_start_xorg()
{
    local dir=$1 config=$2
    command -v Xorg >/dev/null || { echo "Xorg is not installed" >&2; return 1; }
    : >"$dir/display"
    Xorg -displayfd 3 -config "$config" -noreset -nolisten tcp -novtswitch \
        -logfile "$dir/xorg.log" 3>"$dir/display" >"$dir/xorg.out" 2>&1 &
    XS_SERVER_PID=$!
    xs__take_display "$dir/display"
}
