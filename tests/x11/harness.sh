# SPDX-License-Identifier: MIT
# Real-display test harness, sourced by the x11 test scripts.
#
# Starts a private Xvfb, runs the program given by $HUELARK_BIN in a scratch
# folder, drives it with xdotool and reads back its huelark.cfg. Every wait is
# bounded, and an EXIT trap always stops the program and the X server.
# Client coordinates are those of the main window's layout: measured from the
# top-left corner of the client area below the 20-pixel menu bar.

# Optional arguments are read as $1 with a default: SC2119/SC2120 are noise.
# shellcheck disable=SC2119,SC2120
set -u
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/xserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/shell/xserver.sh"

HX_MENU_BAR_HEIGHT=20
HX_MAIN_TITLE='^Huelark 2\.1$'

HX_WORK=""         # everything of this test run: logs, screenshots, the app folder
HX_XVFB_PID=""
HX_APP_PID=""
HX_RUN_DIR=""      # the program's current directory, fresh for each start
HX_APP_DIR=""      # the folder of its huelark.cfg: XDG_CONFIG_HOME/huelark
HX_APP_STATUS=""   # exit status once the program has ended
HX_WIN=""          # X window id of the main window
HX_LAST_SHOT=""
HX_SHOT_COUNT=0
HX_KEEP_WORK=${HX_KEEP:-0}
# Qt's scale variables as this script found them: hx_launch clears them, so
# a test that sets them itself would run unscaled without knowing it.
HX__QT_SCALE_AT_START="${QT_SCALE_FACTOR-}|${QT_SCREEN_SCALE_FACTORS-}|${QT_ENABLE_HIGHDPI_SCALING-}"
HX_TRACKED=""      # helper processes started by a test, stopped at the end

hx_log() { printf '[%s] %s\n' "${HX_TEST_NAME:-x11}" "$*" >&2; }

hx_init()
{
    [ -n "$HX_WORK" ] && return 0
    HX_TEST_NAME=${HX_TEST_NAME:-$(basename "$0" .sh)}
    HX_WORK=$(mktemp -d "${TMPDIR:-/tmp}/huelark-x11.XXXXXX")
    # The program and its dialogs keep state under the home and XDG folders:
    # point them all into the scratch area so no real user state is touched.
    xs_make_home "$HX_WORK"
    trap hx_cleanup EXIT
    trap 'exit 130' INT TERM
}

# Ends the test script once any hx_fail has run, in it or in a subshell of
# it such as $(hx_pixel ...): a subshell cannot end the script, so it
# leaves a mark that the next harness step and the cleanup find. (A signal
# to the script would be simpler, but bash 5.2 can run its trap in the
# middle of parsing a $(...) and then skips the command being parsed.)
hx__check_failed()
{
    [ -n "$HX_WORK" ] && [ -e "$HX_WORK/failed" ] || return 0
    HX_KEEP_WORK=1
    exit 1
}

# hx_fail MESSAGE: stop the test with a clear message and the last screenshot.
hx_fail()
{
    hx_log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && [ -n "$HX_XVFB_PID" ]; then
        hx_screenshot "$HX_WORK/failure.png" >/dev/null 2>&1 || true
    fi
    if [ -n "$HX_LAST_SHOT" ] && [ -s "$HX_LAST_SHOT" ]; then
        hx_log "last screenshot: $HX_LAST_SHOT"
    fi
    if [ -s "$HX_WORK/app.stderr" ]; then
        hx_log "program's stderr (last lines):"
        tail -n 20 "$HX_WORK/app.stderr" >&2
    fi
    HX_KEEP_WORK=1
    [ -n "$HX_WORK" ] && : >"$HX_WORK/failed"
    exit 1
}

hx_cleanup()
{
    local rc=$?
    trap - EXIT
    [ -n "$HX_WORK" ] && [ -e "$HX_WORK/failed" ] && rc=1
    local pid
    for pid in $HX_TRACKED; do
        xs_stop_pid "$pid"
    done
    if [ -n "$HX_APP_PID" ]; then
        xs_stop_pid "$HX_APP_PID"
        HX_APP_PID=""
    fi
    xs_stop_server
    HX_XVFB_PID=""
    if [ "$rc" -ne 0 ]; then
        HX_KEEP_WORK=1
    fi
    if [ "$HX_KEEP_WORK" = 1 ]; then
        [ -n "$HX_WORK" ] && hx_log "kept for inspection: $HX_WORK"
    else
        [ -n "$HX_WORK" ] && rm -rf -- "$HX_WORK"
    fi
    exit "$rc"
}

# hx_track PID: a helper started in the background by the test script,
# stopped by the cleanup.
hx_track() { HX_TRACKED="$HX_TRACKED $1"; }

# True while the process runs (the scripts' own name for it).
hx__alive() { xs_alive "$1"; }

# hx_start_xvfb [WxH]: a private X server, 1280x1024 unless given.
hx_start_xvfb()
{
    hx_init
    local size=${1:-1280x1024}
    xs_start_xvfb "$HX_WORK" "$size" -nocursor ||
        hx_fail "Xvfb did not start: $(tail -n 5 "$HX_WORK/xvfb.log" 2>/dev/null)"
    HX_XVFB_PID=$XS_SERVER_PID
    hx_log "Xvfb on $DISPLAY ($size), pid $HX_XVFB_PID"
}

# hx_start_two_monitors: a private Xorg with the dummy driver and two
# monitors of 1920x1080 side by side, DUMMY0 at 0,0 and DUMMY1 at 1920,0.
# Exits with 77 (skipped) where this machine cannot run Xorg or has no
# dummy driver.
HX_SKIP=77
hx_start_two_monitors() { hx_start_monitors 1920x1080+0+0 1920x1080+1920+0; }

# hx_start_monitors WxH+X+Y WxH+X+Y: the same with two monitors of any
# size and place, DUMMY0 the first and DUMMY1 the second, in device pixels.
hx_start_monitors()
{
    local first=$1 second=$2 width height
    # The virtual screen just holds both monitors.
    read -r width height < <(echo "$first $second" | tr 'x+' '  ' |
        awk '{ w = $1 + $3; if ($5 + $7 > w) w = $5 + $7; h = $2 + $4; if ($6 + $8 > h) h = $6 + $8; print w, h }')
    hx_start_xorg_dummy "$width" "$height"
    hx__place_monitor DUMMY0 "$first" && hx__place_monitor DUMMY1 "$second" ||
        hx_fail "xrandr cannot set up the two monitors"
    hx_log "Xorg on $DISPLAY with $(xrandr --listmonitors | tr '\n' ' '), pid $HX_XVFB_PID"
}

# hx_start_xorg_dummy WIDTH HEIGHT: the private Xorg with the dummy driver
# alone, its virtual screen of that size; its outputs are DUMMY0 to
# DUMMY15. Exits with 77 (skipped) where it cannot start.
hx_start_xorg_dummy()
{
    hx_init
    local width=$1 height=$2
    command -v Xorg >/dev/null || { hx_log "SKIP: Xorg is not installed"; exit "$HX_SKIP"; }
    command -v xrandr >/dev/null || { hx_log "SKIP: xrandr is not installed"; exit "$HX_SKIP"; }
    xs_dummy_xorg_conf "$HX_WORK/xorg.conf" "$width" "$height"
    if ! xs_start_xorg "$HX_WORK" "$HX_WORK/xorg.conf"; then
        hx_log "SKIP: Xorg with the dummy driver does not start here:"
        tail -n 5 "$HX_WORK/xorg.out" >&2
        exit "$HX_SKIP"
    fi
    HX_XVFB_PID=$XS_SERVER_PID
}

# hx__place_monitor OUTPUT WxH+X+Y
hx__place_monitor()
{
    local output=$1 size=${2%%+*} at=${2#*+}
    timeout 5 xrandr --addmode "$output" "$size" 2>/dev/null
    timeout 5 xrandr --output "$output" --mode "$size" --pos "${at/+/x}"
}

# hx_show_position_picture: the root window shows, from corner to corner,
# a picture whose every pixel names its own position (made by the picture
# tool in HUELARK_PICTURE_TOOL), so that a colour taken tells where.
hx_show_position_picture()
{
    local width height
    [ -x "${HUELARK_PICTURE_TOOL:-}" ] || hx_fail "HUELARK_PICTURE_TOOL does not name the picture tool"
    read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    "$HUELARK_PICTURE_TOOL" make "$HX_WORK/picture.png" "$width" "$height" ||
        hx_fail "cannot make the picture"
    # display reports a failure even when it has set the root window.
    timeout 20 display -window root "$HX_WORK/picture.png" 2>/dev/null
}

# hx_picture_colour X Y: the colour "RRGGBB" that the position picture
# holds at a root point.
hx_picture_colour()
{
    printf '%02X%02X%02X' $(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) & 15) | ((($2 >> 8) & 15) << 4)))
}

# hx_start_openbox: the openbox window manager on this display, with its
# packaged settings (none of the user's). Exits with 77 (skipped) where it
# is not installed.
hx_start_openbox()
{
    hx__check_failed
    command -v openbox >/dev/null || { hx_log "SKIP: openbox is not installed"; exit "$HX_SKIP"; }
    HOME="$HX_WORK/home" XDG_CONFIG_HOME="$HX_WORK/home/.config" \
        openbox >"$HX_WORK/openbox.log" 2>&1 &
    hx_track $!
    local i
    for i in $(seq 1 100); do
        timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    hx_fail "openbox did not start (see $HX_WORK/openbox.log)"
}

# hx_start_picom ARGS...: the picom compositing manager with these options
# and no settings file, once it owns the screen. Needs HX_FRAMEWATCH (the
# tests' framewatch). Exits with 77 (skipped) where picom is not installed.
hx_start_picom()
{
    hx__check_failed
    command -v picom >/dev/null || { hx_log "SKIP: picom is not installed"; exit "$HX_SKIP"; }
    picom --config /dev/null "$@" >"$HX_WORK/picom.log" 2>&1 &
    hx_track $!
    timeout 20 "$HX_FRAMEWATCH" compositor 15 || hx_fail "picom did not start (see $HX_WORK/picom.log)"
    hx_log "picom $*"
}

# hx_start_i3: the i3 tiling window manager on this display, with a
# settings file of the test's own (i3 asks for one otherwise), once it
# owns the screen. Exits with 77 (skipped) where it is not installed.
hx_start_i3()
{
    hx__check_failed
    command -v i3 >/dev/null || { hx_log "SKIP: i3 is not installed"; exit "$HX_SKIP"; }
    printf '# The tests drive the focus themselves.\nfocus_follows_mouse no\n' >"$HX_WORK/i3.conf"
    (
        xs_use_home "$HX_WORK"
        exec i3 -c "$HX_WORK/i3.conf"
    ) >"$HX_WORK/i3.log" 2>&1 &
    hx_track $!
    local i
    for i in $(seq 1 100); do
        timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.2
    done
    hx_fail "i3 did not start (see $HX_WORK/i3.log)"
}

# hx_start_session_bus: a private session bus for helpers that need one,
# exported as DBUS_SESSION_BUS_ADDRESS.
hx_start_session_bus()
{
    hx__check_failed
    (
        xs_use_home "$HX_WORK"
        exec dbus-daemon --session --nofork --print-address=3 3>"$HX_WORK/bus.address" \
            >"$HX_WORK/bus.log" 2>&1
    ) &
    hx_track $!
    local i
    for i in $(seq 1 300); do
        [ -s "$HX_WORK/bus.address" ] && break
        sleep 0.1
    done
    [ -s "$HX_WORK/bus.address" ] || hx_fail "the private session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$HX_WORK/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# hx_start_compositing_wm NAME: a window manager that composites the screen
# itself, with its packaged settings and compositing on, once it owns the
# screen: xfwm4, kwin (kwin_x11, OpenGL on the software renderer) or mutter.
# Needs HX_FRAMEWATCH. Exits with 77 (skipped) where it is not installed or
# does not composite on this server.
hx_start_compositing_wm()
{
    hx__check_failed
    local name=$1 program
    local -a command
    case "$name" in
    xfwm4) program=xfwm4 command=(xfwm4 --compositor=on --vblank=off) ;;
    kwin) program=kwin_x11 command=(env KWIN_COMPOSE=O2 LIBGL_ALWAYS_SOFTWARE=1 kwin_x11 --replace) ;;
    mutter) program=mutter command=(mutter --x11 --replace) ;;
    *) hx_fail "no such compositing window manager: $name" ;;
    esac
    command -v "$program" >/dev/null || { hx_log "SKIP: $program is not installed"; exit "$HX_SKIP"; }
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || hx_start_session_bus
    (
        xs_use_home "$HX_WORK"
        exec "${command[@]}"
    ) >"$HX_WORK/$name.log" 2>&1 &
    hx_track $!
    if ! timeout 30 "$HX_FRAMEWATCH" compositor 25; then
        hx_log "SKIP: $program does not composite here:"
        tail -n 5 "$HX_WORK/$name.log" >&2
        exit "$HX_SKIP"
    fi
    hx_log "$*"
}

# hx_client_geometry ID: "X Y WIDTH HEIGHT" of a window's contents on the
# screen, inside whatever frame a window manager gave it.
hx_client_geometry()
{
    timeout 5 xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (x != "" && h != "") print x, y, w, h }' | grep . ||
        hx_fail "cannot read the geometry of window $1"
}

# hx_launch [CFG [ARGUMENT...]]: start the program in a fresh scratch folder
# with a fresh settings folder (the scratch home's .config/huelark, where
# the desktop's own settings such as kdeglobals stay beside it), its
# huelark.cfg seeded with a copy of CFG when given (an empty CFG seeds
# nothing), with the arguments; does not wait for any window.
# HX_SCALE_FACTOR and HX_SCREEN_SCALE_FACTORS, when set, scale its screen.
# HX_CONFIG_HOME, when set, is its XDG_CONFIG_HOME as it stands (kept from
# one start to the next, and not made).
hx_launch()
{
    hx__check_failed
    if [ -z "${DISPLAY:-}" ] || [ -z "$HX_XVFB_PID" ]; then
        hx_fail "hx_start_xvfb first"
    fi
    if [ -z "${HUELARK_BIN:-}" ] || [ ! -x "$HUELARK_BIN" ]; then
        hx_fail "HUELARK_BIN does not name the built program: '${HUELARK_BIN:-}'"
    fi
    # The program runs in its scratch folder: a relative name must still find it.
    case "$HUELARK_BIN" in /*) ;; *) HUELARK_BIN="$PWD/$HUELARK_BIN" ;; esac
    [ "${QT_SCALE_FACTOR-}|${QT_SCREEN_SCALE_FACTORS-}|${QT_ENABLE_HIGHDPI_SCALING-}" = "$HX__QT_SCALE_AT_START" ] ||
        hx_fail "the test set Qt's scale variables, which the program does not get: set HX_SCALE_FACTOR or HX_SCREEN_SCALE_FACTORS"
    HX_RUN_DIR=$(mktemp -d "$HX_WORK/run.XXXXXX")
    local config_home=${HX_CONFIG_HOME:-$HX_WORK/home/.config}
    HX_APP_DIR="$config_home/huelark"
    if [ -z "${HX_CONFIG_HOME:-}" ]; then
        rm -rf -- "$HX_APP_DIR" && mkdir -m 700 "$HX_APP_DIR" ||
            hx_fail "cannot make a fresh $HX_APP_DIR"
    fi
    if [ $# -ge 1 ] && [ -n "$1" ]; then
        mkdir -p -m 700 "$HX_APP_DIR" && cp -- "$1" "$HX_APP_DIR/huelark.cfg" ||
            hx_fail "cannot seed huelark.cfg from $1"
    fi
    if [ $# -ge 1 ]; then shift; fi
    HX_APP_STATUS=""
    HX_WIN=""
    (
        cd "$HX_RUN_DIR" || exit 127
        unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
        unset QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR_ROUNDING_POLICY
        # HX_SCALE_FACTOR, HX_SCREEN_SCALE_FACTORS: the program as on a scaled screen.
        [ -n "${HX_SCALE_FACTOR:-}" ] && export QT_SCALE_FACTOR="$HX_SCALE_FACTOR"
        [ -n "${HX_SCREEN_SCALE_FACTORS:-}" ] && export QT_SCREEN_SCALE_FACTORS="$HX_SCREEN_SCALE_FACTORS"
        # A Wayland desktop around this X server would take the sniff to its portal.
        unset WAYLAND_DISPLAY XDG_SESSION_TYPE
        export QT_QPA_PLATFORM=xcb
        xs_use_home "$HX_WORK"
        export XDG_CONFIG_HOME="$config_home"
        # No session bus, unless the test started a private one (HX_SESSION_BUS):
        # the program must not reach a desktop outside this display.
        export DBUS_SESSION_BUS_ADDRESS="${HX_SESSION_BUS:-disabled:}"
        exec "$HUELARK_BIN" "$@"
    ) >>"$HX_WORK/app.stdout" 2>>"$HX_WORK/app.stderr" &
    HX_APP_PID=$!
    hx_log "started $HUELARK_BIN in $HX_RUN_DIR with its settings in $HX_APP_DIR, pid $HX_APP_PID"
}

# hx_wait_window REGEX [SECONDS]: print the id of the first visible window
# whose title matches REGEX.
hx_wait_window()
{
    local regex=$1 secs=${2:-60} id
    id=$(timeout "$secs" xdotool search --sync --onlyvisible --name "$regex" 2>/dev/null |
        head -n 1)
    if [ -z "$id" ]; then
        hx__alive "$HX_APP_PID" || hx_fail "the program ended before a window titled /$regex/ appeared"
        hx_fail "no window titled /$regex/ within ${secs}s"
    fi
    echo "$id"
}

# hx_start_app [CFG]: hx_launch, then wait for the main window to be mapped.
hx_start_app()
{
    hx_launch "$@"
    HX_WIN=$(hx_wait_window "$HX_MAIN_TITLE" 60)
    hx_focus "$HX_WIN"
    # Let the first paint happen before anything is clicked or captured.
    sleep 0.5
    hx_log "main window $HX_WIN at $(hx_window_geometry)"
}

# Without a window manager nobody hands out the focus: give it to the window.
hx_focus()
{
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null ||
        timeout 5 xdotool windowfocus "$1" 2>/dev/null || true
}

# Prints "X Y WIDTH HEIGHT" of the main window on the screen.
hx_window_geometry()
{
    # shellcheck disable=SC2034  # SCREEN and WINDOW are set by the eval, unused
    local X="" Y="" WIDTH="" HEIGHT="" SCREEN="" WINDOW=""
    eval "$(timeout 5 xdotool getwindowgeometry --shell "${1:-$HX_WIN}" 2>/dev/null)"
    [ -n "$X" ] || hx_fail "cannot read the geometry of window ${1:-$HX_WIN}"
    echo "$X $Y $WIDTH $HEIGHT"
}

# hx_expect_window_scale SCALE WHAT: the program runs at SCALE where its
# main window stands, told by the window's device width, 354 layout pixels
# times SCALE (Qt may round either way). Waits, bounded, for a window that
# is being moved or resized.
HX_MAIN_WIDTH=354
hx_expect_window_scale()
{
    hx__check_failed
    local scale=$1 what=$2 end=$((SECONDS + 20)) x y width rest
    while :; do
        read -r x y width rest < <(hx_window_geometry)
        awk -v s="$scale" -v w="$width" -v l="$HX_MAIN_WIDTH" \
            'BEGIN { d = w - l * s; exit !(d > -1 && d < 1) }' && break
        [ "$SECONDS" -ge "$end" ] &&
            hx_fail "$what: the main window is $width device pixels wide, not $HX_MAIN_WIDTH x $scale"
        sleep 0.2
    done
    hx_log "ok: $what: the main window is $width device pixels wide, scale $scale"
}

# hx_screen_point X Y: screen coordinates of a client point of the main window.
hx_screen_point()
{
    local wx wy rest
    read -r wx wy rest < <(hx_window_geometry)
    echo "$((wx + $1)) $((wy + $2 + HX_MENU_BAR_HEIGHT))"
}

# hx_move_to X Y: pointer to a client point of the main window.
hx_move_to()
{
    local sx sy
    read -r sx sy < <(hx_screen_point "$1" "$2")
    timeout 5 xdotool mousemove --sync "$sx" "$sy" || hx_fail "mousemove to $sx,$sy failed"
}

# hx_click X Y [BUTTON]: click at a client point of the main window
# (button 1 left, 2 middle, 3 right).
hx_click()
{
    hx__check_failed
    hx_move_to "$1" "$2"
    sleep 0.1
    timeout 5 xdotool click "${3:-1}" || hx_fail "click at client $1,$2 failed"
    sleep 0.2
}

# hx_click_screen X Y [BUTTON]: click at a screen point.
hx_click_screen()
{
    hx__check_failed
    timeout 5 xdotool mousemove --sync "$1" "$2" || hx_fail "mousemove to $1,$2 failed"
    sleep 0.1
    timeout 5 xdotool click "${3:-1}" || hx_fail "click at screen $1,$2 failed"
    sleep 0.2
}

# hx_drag_screen X1 Y1 X2 Y2 [STEPS]: press the left button at one screen
# point, move in steps to another, release there.
hx_drag_screen()
{
    hx__check_failed
    local sx=$1 sy=$2 ex=$3 ey=$4 steps=${5:-8} i
    timeout 5 xdotool mousemove --sync "$sx" "$sy" || hx_fail "mousemove to $sx,$sy failed"
    sleep 0.2
    timeout 5 xdotool mousedown 1 || hx_fail "mousedown failed"
    sleep 0.2
    for i in $(seq 1 "$steps"); do
        timeout 5 xdotool mousemove "$((sx + (ex - sx) * i / steps))" \
            "$((sy + (ey - sy) * i / steps))" || hx_fail "mousemove during the drag failed"
        sleep 0.1
    done
    sleep 0.4
    timeout 5 xdotool mouseup 1 || hx_fail "mouseup failed"
    sleep 0.5
}

# hx_drag X1 Y1 X2 Y2 [STEPS]: hx_drag_screen between two client points of
# the main window.
hx_drag()
{
    local sx sy ex ey
    read -r sx sy < <(hx_screen_point "$1" "$2")
    read -r ex ey < <(hx_screen_point "$3" "$4")
    hx_drag_screen "$sx" "$sy" "$ex" "$ey" "${5:-8}"
}

# hx_key KEY...: key presses in xdotool's names (Return, ctrl+a, alt+f, Escape).
hx_key()
{
    hx__check_failed
    timeout 10 xdotool key --delay 80 "$@" || hx_fail "xdotool key $* failed"
    sleep 0.2
}

# hx_type TEXT: type a text into whatever has the keyboard focus.
hx_type()
{
    hx__check_failed
    timeout 20 xdotool type --delay 60 -- "$1" || hx_fail "xdotool type failed"
    sleep 0.2
}

# hx_screenshot FILE: the whole screen as PNG; fails on an empty picture.
hx_screenshot()
{
    local file=$1
    case "$file" in /*) ;; *) file="$HX_WORK/$file" ;; esac
    timeout 60 import -window root "$file" 2>>"$HX_WORK/import.log" ||
        { hx_log "screenshot $file failed"; return 1; }
    [ -s "$file" ] || { hx_log "screenshot $file is empty"; return 1; }
    HX_LAST_SHOT=$file
    echo "$file"
}

# hx_shot NAME: a numbered screenshot in the work folder, for the failure report.
hx_shot()
{
    hx__check_failed
    HX_SHOT_COUNT=$((HX_SHOT_COUNT + 1))
    hx_screenshot "$(printf '%s/%02d-%s.png' "$HX_WORK" "$HX_SHOT_COUNT" "$1")" >/dev/null
}

# hx_screen_pixel X Y: colour "RRGGBB" at a screen point in the last screenshot.
hx_screen_pixel()
{
    [ -n "$HX_LAST_SHOT" ] || hx_fail "reading a pixel needs a screenshot first"
    convert "$HX_LAST_SHOT" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6
}

# hx_pixel X Y: colour "RRGGBB" at a client point of the main window in the
# last screenshot.
hx_pixel()
{
    local sx sy
    read -r sx sy < <(hx_screen_point "$1" "$2")
    hx_screen_pixel "$sx" "$sy"
}

# hx_wait_screen_pixel X Y RRGGBB WHAT [SECONDS]: take screenshots until the
# screen point shows that colour; what the program draws after an input
# comes when it comes, sooner or later on a busy machine.
hx_wait_screen_pixel()
{
    hx__check_failed
    local x=$1 y=$2 want=$3 what=$4 end=$((SECONDS + ${5:-20})) got
    while :; do
        hx_screenshot "$HX_WORK/wait-pixel.png" >/dev/null || true
        got=$(hx_screen_pixel "$x" "$y")
        [ "$got" = "$want" ] || [ "$SECONDS" -ge "$end" ] && break
        sleep 0.2
    done
    hx_expect_eq "$got" "$want" "$what"
}

# hx_wait_pixel X Y RRGGBB WHAT [SECONDS]: hx_wait_screen_pixel at a client
# point of the main window.
hx_wait_pixel()
{
    local sx sy
    read -r sx sy < <(hx_screen_point "$1" "$2")
    hx_wait_screen_pixel "$sx" "$sy" "$3" "$4" "${5:-20}"
}

# hx_wait_layout STILL LEFT TOP WIDTH HEIGHT X Y WHAT [SCALE]: take
# screenshots until the screen's part LEFT TOP WIDTH HEIGHT shows the still
# picture STILL with one preview at X, Y, drawn at SCALE (1 unless given;
# HUELARK_PICTURE_TOOL check): the program draws the preview there when it
# comes to it. Fails with WHAT and what differs when it never does.
hx_wait_layout()
{
    hx__check_failed
    local what=$8 _
    for _ in $(seq 1 50); do
        hx_shot preview
        "$HUELARK_PICTURE_TOOL" check "$HX_LAST_SHOT" "${@:1:7}" ${9:+"$9"} 2>"$HX_WORK/check.log" &&
            return 0
        sleep 0.2
    done
    cat "$HX_WORK/check.log" >&2
    hx_fail "$what"
}

# hx_wait_gone REGEX [SECONDS]: wait until no visible window has a title
# matching REGEX.
hx_wait_gone()
{
    local regex=$1 end=$((SECONDS + ${2:-20}))
    while timeout 5 xdotool search --onlyvisible --name "$regex" >/dev/null 2>&1; do
        [ "$SECONDS" -ge "$end" ] && hx_fail "the window /$regex/ is still open after ${2:-20}s"
        sleep 0.2
    done
}

# hx_wait_exit [SECONDS]: wait for the program to end; sets HX_APP_STATUS.
hx_wait_exit()
{
    hx__check_failed
    local secs=${1:-30} i
    for i in $(seq 1 $((secs * 10))); do
        hx__alive "$HX_APP_PID" || break
        sleep 0.1
    done
    if hx__alive "$HX_APP_PID"; then
        hx_fail "the program did not end within ${secs}s"
    fi
    wait "$HX_APP_PID"
    HX_APP_STATUS=$?
    HX_APP_PID=""
    hx_log "program ended with status $HX_APP_STATUS"
}

# hx_quit: File > Quit through the keyboard; the program must end with status 0.
hx_quit()
{
    hx__check_failed
    hx__alive "$HX_APP_PID" || hx_fail "the program is no longer running before Quit"
    hx_focus "$HX_WIN"
    hx_key alt+f
    sleep 0.3
    hx_shot file-menu
    hx_key q
    hx_wait_exit 60
    [ "$HX_APP_STATUS" = 0 ] || hx_fail "File > Quit: exit status $HX_APP_STATUS, expected 0"
}

# hx_cfg: path of huelark.cfg in the configuration folder of the last start.
hx_cfg() { echo "$HX_APP_DIR/huelark.cfg"; }

# hx_attr KEY FILE: an attribute of the root element, as written (escaped).
# The store writes the whole element on one line, so a grep on it suffices.
hx_attr()
{
    local key=$1 file=$2 line
    [ -f "$file" ] || hx_fail "$file does not exist"
    line=$(grep -a -m 1 '^  <root ' "$file" | tr -d '\r') || hx_fail "$file has no root line"
    printf '%s\n' "$line" | grep -o " $key=\"[^\"]*\"" | head -n 1 |
        sed -e "s/^ $key=\"//" -e 's/"$//' | grep . ||
        { printf '%s\n' "$line" | grep -q " $key=\"\"" && echo ""; } ||
        hx_fail "$file has no attribute $key"
}

# hx_cfg_attr KEY: an attribute of the last start's huelark.cfg.
hx_cfg_attr() { hx_attr "$1" "$(hx_cfg)"; }

# hx_expect_eq ACTUAL EXPECTED WHAT
hx_expect_eq()
{
    hx__check_failed
    [ "$1" = "$2" ] || hx_fail "$3: got '$1', expected '$2'"
    hx_log "ok: $3 = '$2'"
}

# hx_pass: the last line of every passing test.
hx_pass()
{
    hx__check_failed
    hx_log "PASS"
}
