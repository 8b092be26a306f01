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
SKIP=77
TEST_USER=huelark-test
self=$(readlink -f "${BASH_SOURCE[0]}")

say() { printf '[kde_session] %s\n' "$*" >&2; }
skip() { say "SKIP: $*"; exit "$SKIP"; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for()
{
    local tenths=$1 _
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

kwin_answers()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null | grep -q 'boolean true'
}

# The session, as the user who runs it: $1 is the work folder, which holds
# the installed prefix, the programs and the logs.
run_session()
{
    local work=$1 status
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
    export XDG_RUNTIME_DIR="$work/runtime"
    # KDE's portal saves into the pictures folder and fails without one.
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" \
        "$work/logs" "$HOME/Pictures"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share"
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    export WAYLAND_DISPLAY=huelark-kwin QT_QPA_PLATFORM=wayland

    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        >"$work/logs/dbus.log" 2>&1 &
    wait_for 300 test -S "$XDG_RUNTIME_DIR/bus" || { say "no session bus"; return "$SKIP"; }
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    pipewire >"$work/logs/pipewire.log" 2>&1 &
    wait_for 300 test -S "$XDG_RUNTIME_DIR/pipewire-0" ||
        { say "PipeWire did not come up"; return "$SKIP"; }

    # Fake input for the test's pointer and keyboard; the screenshot
    # service keeps its own check, the one under test.
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --width 1920 --height 1080 \
        --scale "$HUELARK_KWIN_SCALE" --output-count "$HUELARK_KWIN_OUTPUTS" \
        --socket "$WAYLAND_DISPLAY" --no-lockscreen >"$work/logs/kwin.log" 2>&1 &
    wait_for 300 kwin_answers || { say "KWin did not come up"; return "$SKIP"; }
    # The portal, should the test need it, starts with the session's variables.
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_DATA_DIRS \
        QT_QPA_PLATFORM >/dev/null 2>&1

    # In a sanitizer build, leaks go unchecked here: Qt unloads its Wayland
    # plugins before the leak check runs.
    mkdir -p "$work/app"
    (cd "$work/app" && HUELARK_POINTER_TOOL="$work/fakeinput" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 200 "$work/prefix/bin/huelark" stillImages sniff) >"$work/logs/sniff.log" 2>&1
    status=$?
    cat "$work/logs/sniff.log" >&2
    [ "$status" -eq 0 ] || return "$status"
    # The same program where no desktop entry names it: KWin refuses it,
    # and the portal answers instead.
    (cd "$work/app" && HUELARK_KWIN_UNLISTED=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 100 "$work/unlisted/tst_kdesniff" unlisted) >"$work/logs/unlisted.log" 2>&1
    status=$?
    cat "$work/logs/unlisted.log" >&2
    return "$status"
}

print_logs()
{
    local log
    for log in "$1"/logs/*.log; do
        [ -s "$log" ] || continue
        say "--- $(basename "$log") (last lines)"
        tail -n 30 "$log" >&2
    done
}

case "${1:-}" in
--session)
    run_session "$2"
    exit $?
    ;;
esac

for var in HUELARK_KDE_SNIFF HUELARK_BUILD_DIR HUELARK_KWIN_SCALE HUELARK_KWIN_OUTPUTS; do
    [ -n "${!var:-}" ] || { say "$var is not set"; exit 1; }
done
[ -x "${HUELARK_POINTER_TOOL:-}" ] || skip "no fake input tool (plasma-wayland-protocols missing at build time)"
for tool in kwin_wayland pipewire dbus-daemon dbus-send dbus-update-activation-environment setsid; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

user=$(id -un)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    user=$TEST_USER
    # Other sessions may find the user missing at the same moment.
    for _ in $(seq 1 20); do
        id "$user" >/dev/null 2>&1 && break
        useradd -m "$user" 2>/dev/null || sleep 0.5
    done
    id "$user" >/dev/null 2>&1 || skip "cannot create the user $user"
    as_user=(runuser -u "$user" --)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/huelark-kde.XXXXXX") || skip "no temporary folder"
trap 'rm -rf -- "$work"' EXIT
# The installed tree, with the test program where the program would be.
cmake --install "$HUELARK_BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
mkdir -p "$work/unlisted"
cp "$HUELARK_KDE_SNIFF" "$work/prefix/bin/huelark" &&
    cp "$HUELARK_KDE_SNIFF" "$work/unlisted/tst_kdesniff" &&
    cp "$HUELARK_POINTER_TOOL" "$work/fakeinput" &&
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland" &&
    cp "$self" "$work/kde_session.sh" || exit 1
sanitizers=()
for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    value=${!var:-}
    file=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"$value")
    if [ -n "$file" ] && [ -r "$file" ]; then
        cp -- "$file" "$work/$var.supp"
        value=${value/"suppressions=$file"/"suppressions=$work/$var.supp"}
    fi
    [ -n "$value" ] && sanitizers+=("$var=$value")
done
[ "$(id -u)" -eq 0 ] && chown -R "$user" "$work"

# A clean environment, in a process group of its own that is stopped, with
# everything the bus started in it, at the end.
setsid "${as_user[@]}" env -i PATH="$PATH" LANG=C.UTF-8 "${sanitizers[@]}" \
    HUELARK_KWIN_SCALE="$HUELARK_KWIN_SCALE" HUELARK_KWIN_OUTPUTS="$HUELARK_KWIN_OUTPUTS" \
    bash "$work/kde_session.sh" --session "$work" &
leader=$!
wait "$leader"
status=$?
kill -TERM -- "-$leader" 2>/dev/null
wait_for 30 eval "! kill -0 -- -$leader 2>/dev/null"
kill -KILL -- "-$leader" 2>/dev/null
[ "$status" -eq 0 ] || [ "$status" -eq "$SKIP" ] || print_logs "$work"
exit "$status"
