# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Private Wayland sessions for the real-display tests, sourced by the
# scripts that start a compositor (tests/wayland): what every session
# needs around its compositor, as xserver.sh beside it has it for X
# servers, whose scratch home this shares.
#
# A session script runs twice: once as the caller, which checks the tools,
# makes a work folder and hands it to ws_run_clean, and once inside, as the
# session's user in a clean environment, where it starts its parts:
#   ws_start_home WORK      scratch home, XDG folders and private runtime
#                           folder (mode 700) under WORK, WORK/logs for logs
#   ws_start_bus WORK       a session bus in the runtime folder, exported
#   ws_start_pipewire WORK  PipeWire on the runtime folder's pipewire-0
#   ws_wayland_socket DIR   the compositor's socket in DIR, once it is there
# and for the caller:
#   ws_session_user         who runs the session (as root: huelark-test)
#   ws_copy_shell DIR       this library, for a copy of the script in DIR
#   ws_run_clean WORK USER COMMAND...  COMMAND as USER in a clean
#                           environment, its process group stopped after
#   ws_sanitizer_options VAR DIR, ws_print_logs WORK, ws_wait_for, ws_say,
#   ws_skip (exit 77)
# Set WS_NAME, the name that starts every message, before sourcing. A
# script that runs a copy of itself finds the library's copy (ws_copy_shell)
# beside it:
#   shell=$(dirname "$self")/shell
#   [ -d "$shell" ] || shell=$(dirname "$self")/../../harness/shell
#   source "$shell/waylandsession.sh"

# shellcheck source-path=SCRIPTDIR source=xserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

WS_NAME=${WS_NAME:-wayland}
WS_SKIP=77
WS_LEADER="" # the process group that ws_run_clean runs
# Who runs the sessions when the tests run as root: compositors refuse root.
WS_TEST_USER=huelark-test

ws_say() { printf '[%s] %s\n' "$WS_NAME" "$*" >&2; }
ws_skip()
{
    ws_say "SKIP: $*"
    exit "$WS_SKIP"
}

# ws_wait_for TENTHS COMMAND...: waits up to TENTHS tenths of a second for
# COMMAND to succeed; its status is the last try's.
ws_wait_for()
{
    local tenths=$1 _
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# ws_wayland_socket DIR: prints the name of the compositor's socket in the
# runtime folder DIR; fails while there is none.
ws_wayland_socket()
{
    find "$1" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1 | grep .
}

# ws_start_home WORK: the scratch home of xs_make_home in WORK, exported,
# and WORK/logs, where the parts below log.
ws_start_home()
{
    xs_make_home "$1" && xs_use_home "$1" && mkdir -p "$1/logs"
}

# ws_start_bus WORK: a session bus on XDG_RUNTIME_DIR/bus, exported as
# DBUS_SESSION_BUS_ADDRESS; fails when it does not come up. Services that
# the bus starts inherit the environment it has now.
ws_start_bus()
{
    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        >"$1/logs/dbus.log" 2>&1 &
    ws_wait_for 300 test -S "$XDG_RUNTIME_DIR/bus" || return 1
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
}

# ws_bus_name_owned NAME: whether somebody owns NAME on the session bus.
ws_bus_name_owned()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# ws_start_pipewire WORK: PipeWire, which screen casts and the wlroots
# portal need; fails when it does not come up.
ws_start_pipewire()
{
    pipewire >"$1/logs/pipewire.log" 2>&1 &
    ws_wait_for 300 test -S "$XDG_RUNTIME_DIR/pipewire-0"
}

# ws_print_logs WORK: the last lines of every log the session wrote.
ws_print_logs()
{
    local log
    for log in "$1"/logs/*.log; do
        [ -s "$log" ] || continue
        ws_say "--- $(basename "$log") (last lines)"
        tail -n 30 "$log" >&2
    done
}

# ws_session_user: prints who runs the session: the caller, or as root
# WS_TEST_USER, created when missing; fails when it cannot be.
ws_session_user()
{
    if [ "$(id -u)" -ne 0 ]; then
        id -un
        return
    fi
    # Sessions side by side may find the user missing at the same moment,
    # and all but one useradd then fail.
    for _ in $(seq 1 20); do
        id "$WS_TEST_USER" >/dev/null 2>&1 && break
        useradd -m "$WS_TEST_USER" 2>/dev/null || sleep 0.5
    done
    id "$WS_TEST_USER" >/dev/null 2>&1 && printf '%s\n' "$WS_TEST_USER"
}

# ws_copy_shell DIR: this library and what it sources into DIR/shell, where
# a session script copied into DIR finds them.
ws_copy_shell()
{
    mkdir -p "$1/shell" &&
        cp "$(dirname "${BASH_SOURCE[0]}")/waylandsession.sh" \
            "$(dirname "${BASH_SOURCE[0]}")/xserver.sh" "$1/shell/"
}

# ws_sanitizer_options VAR DIR: prints the value of the sanitizer options
# variable VAR, with the suppression file it names copied into DIR, where
# the session's user can read it.
ws_sanitizer_options()
{
    local value=${!1:-} file
    file=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"$value")
    if [ -n "$file" ] && [ -r "$file" ]; then
        cp -- "$file" "$2/$1.supp"
        value=${value/"suppressions=$file"/"suppressions=$2/$1.supp"}
    fi
    printf '%s' "$value"
}

# ws_run_clean WORK USER COMMAND...: COMMAND (which may start with
# NAME=VALUE settings) as USER in an environment of only PATH, LANG and the
# sanitizer options, so that nothing of the caller's desktop leaks in; as
# root WORK is given to USER first. COMMAND runs as a process group of its
# own that is stopped, with everything the bus started in it, at the end.
# Stopped from outside (a test's time-out), it takes the group with it.
# Returns COMMAND's status.
ws_run_clean()
{
    local work=$1 user=$2 status var
    local -a as_user=() sanitizers=()
    shift 2
    for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -n "${!var:-}" ] && sanitizers+=("$var=$(ws_sanitizer_options "$var" "$work")")
    done
    if [ "$(id -u)" -eq 0 ]; then
        chown -R "$user" "$work"
        as_user=(runuser -u "$user" --)
    fi
    setsid "${as_user[@]}" env -i PATH="$PATH" LANG=C.UTF-8 "${sanitizers[@]}" "$@" &
    WS_LEADER=$!
    trap 'ws__stop_group; exit 143' TERM INT
    wait "$WS_LEADER"
    status=$?
    trap - TERM INT
    ws__stop_group
    return "$status"
}

# Ends the process group that ws_run_clean started: TERM, a bounded wait,
# then KILL.
ws__stop_group()
{
    kill -TERM -- "-$WS_LEADER" 2>/dev/null
    ws_wait_for 30 eval "! kill -0 -- -$WS_LEADER 2>/dev/null"
    kill -KILL -- "-$WS_LEADER" 2>/dev/null
}
