#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sniff as a user meets it, measured from outside under an Xvfb of each
# screen size with real (XTest) input, side by side with floorsniff, the
# least X client that does the same job (shared memory prepared on the
# press, a shared-memory pixmap as the covering window's background), and
# qtfloorsniff, the same job behind a plain Qt push button, which shows
# what Qt's own input and button handling cost. The three take turns in
# one run, start by start, so that a busy moment of the machine falls on
# all; absolute times on a shared machine wander, the ratios much less.
#
#   release -> overlay painted  sniffwatch moves the pointer onto Sniff (or
#                               the floor's window), waits APPROACH ms as a
#                               hand arrives, clicks, and times the button's
#                               release to the covering window mapped and
#                               drawn (DAMAGE), then checks that it shows
#                               what the screen showed. Held clicks keep the
#                               button down HOLD ms; instant ones send press
#                               and release together, as a quick click
#                               reaches the server. The first sniff of each
#                               start (held and instant on alternate starts)
#                               and LATER sniffs after it, held and instant
#                               in turn.
#   CPU per pointer move        program and X server CPU (all threads,
#                               schedstat) over MOVES real moves across the
#                               overlay, one every 2 ms on a fixed clock;
#                               beside it the X server's own cost of the
#                               same moves over the bare desktop
#   resident memory             VmRSS with the pointer away from the window
#                               before the first sniff, during one, and 5 s
#                               after the first and after the tenth
#   capture                     huelark_sniffbench: the program's capture
#                               alone, beside the XShmGetImage floor and
#                               plain XGetImage
#
# Usage, from the source folder:  bench/run-sniff-bench.sh [LAYOUT ...]
# (default 1280x720 1920x1080 3840x2160). A LAYOUT WxH is an Xvfb of that
# size; NxWxH (2x1920x1080, say) is an Xorg with the dummy driver and N
# monitors of WxH side by side, set up through RandR as a desktop of
# several monitors is, where an overlay counts as painted once 90% of the
# whole root has been drawn. Builds the release preset first unless
# BUILD_DIR names a Release build. HUELARK=another huelark binary measures
# that instead (an older build whose overlay has no name is found by its
# size); COMPARE=another huelark binary takes its turns beside it, start by
# start. Environment: STARTS (10 of each program), LATER (4), MOVES (1000),
# HOLD (100), APPROACH (300).
# Goals: Huelark held and instant each within 1.2x the floor's held click
# (1.3x over several monitors), at most 0.25 ms of program and X server CPU
# a move, and resident memory back within 5 MB of before.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../harness/shell/xserver.sh
source "$top/harness/shell/xserver.sh"
starts=${STARTS:-10}
later=${LATER:-4}
moves=${MOVES:-1000}
hold=${HOLD:-100}
approach=${APPROACH:-300}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 3840x2160)

if [ -z "${BUILD_DIR:-}" ]; then
    (cd "$top" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j "$(nproc)" \
            --target huelark huelark_sniffbench sniffwatch floorsniff qtfloorsniff >/dev/null)
    BUILD_DIR=$top/build/release
fi
BUILD_DIR=$(readlink -f "$BUILD_DIR")
huelark=$(readlink -f "${HUELARK:-$BUILD_DIR/app/huelark}")
compare=""
[ -z "${COMPARE:-}" ] || compare=$(readlink -f "$COMPARE")
capturebench=$BUILD_DIR/bench/huelark_sniffbench
watch=$BUILD_DIR/bench/sniffwatch
floor=$BUILD_DIR/bench/floorsniff
qtfloor=$BUILD_DIR/bench/qtfloorsniff
for program in "$huelark" "$capturebench" "$watch" "$floor" "$qtfloor" ${compare:+"$compare"}; do
    [ -x "$program" ] || { echo "missing $program (build it first)" >&2; exit 1; }
done
title="Huelark Sniff"
[ -z "${HUELARK:-}" ] || title=${OVERLAY_TITLE:--}

scratch=$(mktemp -d)
xvfb="" app=""
cleanup() {
    [ -z "$app" ] || kill "$app" 2>/dev/null || true
    xs_stop_server
    rm -rf "$scratch"
}
trap cleanup EXIT

home=$scratch/home
xs_make_home "$scratch"
xs_use_home "$scratch"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# CPU nanoseconds of all threads of a process.
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# "min median max" of a file of numbers, or "- - -" when it is empty.
stats() {
    sort -n "$1" | awk '{ v[n++] = $1 }
        END { if (n == 0) { print "- - -"; exit }
              printf "%.1f %.1f %.1f", v[0], n % 2 ? v[(n-1)/2] : (v[n/2-1] + v[n/2]) / 2, v[n-1] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2fx", a / b }'; }
# verdict VALUE LIMIT: whether a figure (a ratio such as 1.05x, or a number) meets its goal.
verdict() { awk -v v="${1%x}" -v l="$2" 'BEGIN { if (v == "-") print "-"; else print (v + 0 <= l + 0 ? "met" : "NOT MET") }'; }

# start_program huelark|floor|qtfloor: starts it with no settings file,
# finds its window and where to click.
start_program() {
    local name
    case $1 in
    huelark)
        rm -f "$XDG_CONFIG_HOME/huelark/huelark.cfg"
        (cd "$home" && exec "$huelark" >>"$scratch/app.log" 2>&1) &
        name='^Huelark 2\.1$' overlay_title=$title
        ;;
    compare)
        rm -f "$home/huelark.cfg"
        (cd "$home" && exec "$compare" >>"$scratch/app.log" 2>&1) &
        name='^Huelark 2\.1$' overlay_title="Huelark Sniff"
        ;;
    floor)
        "$floor" >>"$scratch/app.log" 2>&1 &
        name='^Floor sniff$' overlay_title="Floor sniff overlay"
        ;;
    qtfloor)
        "$qtfloor" >>"$scratch/app.log" 2>&1 &
        name='^Qt floor sniff$' overlay_title="Qt floor sniff overlay"
        ;;
    esac
    app=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name "$name" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # The Sniff button, below the 20-pixel menu bar; the same place in the
    # floors' windows.
    sniff_x=$((X + 300)) sniff_y=$((Y + 45))
    park
    sleep 1
}
stop_program() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
}
# The pointer away from every window, where nothing is about to be clicked.
park() { xdotool mousemove $((W - 40)) $((H - 40)); }
# sniff HOLD_MS: opens the overlay, prints the ms to its paint; warns when
# it does not show the screen.
sniff() {
    local line ms check
    line=$("$watch" open "$sniff_x" "$sniff_y" "$overlay_title" "$1" "$approach" ${cover:+"$cover"})
    read -r ms check _ <<<"$line"
    [ "$check" = content-ok ] || echo "warning: the overlay did not show the screen ($line)" >&2
    echo "$ms"
}
# A release over the overlay, away from the window, ends the sniff.
close_overlay() {
    park
    xdotool click 1
    sleep 0.3
}
# paced_walk: "program_ns xserver_ns" spent over MOVES paced moves.
paced_walk() {
    local p0 x0
    p0=$(cpu "$app") x0=$(cpu "$xvfb")
    "$watch" walk "$moves" 2000 >"$scratch/walk"
    sleep 0.3
    echo "$(($(cpu "$app") - p0)) $(($(cpu "$xvfb") - x0))"
}
per_move() { awk -v ns="$1" -v n="$moves" 'BEGIN { printf "%.3f", ns / n / 1e6 }'; }

row() { # label KIND (first.held, ...) FLOOR_HELD_KIND [PROGRAM]
    local hs fs qs fh qh
    read -r -a hs <<<"$(stats "$scratch/${4:-huelark}.$2")"
    read -r -a fs <<<"$(stats "$scratch/floor.$2")"
    read -r -a qs <<<"$(stats "$scratch/qtfloor.$2")"
    read -r -a fh <<<"$(stats "$scratch/floor.$3")"
    read -r -a qh <<<"$(stats "$scratch/qtfloor.$3")"
    local r q
    r=$(ratio "${hs[1]}" "${fh[1]}") q=$(ratio "${hs[1]}" "${qh[1]}")
    printf '  %-22s %5s %5s %5s    %5s %5s %5s    %5s %5s %5s    %-6s %-24s %s\n' "$1" \
        "${hs[@]}" "${fs[@]}" "${qs[@]}" "$r" "(goal <= ${goal}x: $(verdict "$r" "$goal"))" "$q"
}

# start_monitors N WxH: an Xorg with the dummy driver whose root holds N
# monitors of WxH side by side, DUMMY0 the primary one at the left.
start_monitors() {
    local n=$1 w=${2%x*} h=${2#*x} i outputs=()
    xs_dummy_xorg_conf "$scratch/xorg.conf" "$((n * w))" "$h"
    xs_start_xorg "$scratch" "$scratch/xorg.conf" || { tail -n 5 "$scratch/xorg.out" >&2; return 1; }
    # The driver lists no mode above 2048x1536: larger ones are added.
    local modeline
    read -r -a modeline <<<"$(gtf "$w" "$h" 60 | awk '/Modeline/ { $1 = $2 = ""; print }')"
    xrandr | grep -q "^ *$2 " || xrandr --newmode "$2" "${modeline[@]}"
    for ((i = 0; i < n; i++)); do
        xrandr --addmode "DUMMY$i" "$2" 2>/dev/null || true
        outputs+=(--output "DUMMY$i" --mode "$2" --pos "$((i * w))x0")
    done
    xrandr --fb "$((n * w))x$h" "${outputs[@]}"
    [ "$(xrandr --listmonitors | head -n1)" = "Monitors: $n" ] || { xrandr --listmonitors >&2; return 1; }
}

programs="huelark${compare:+ compare} floor qtfloor"
for size in "${sizes[@]}"; do
    if [[ $size =~ ^([0-9]+)x([0-9]+x[0-9]+)$ ]]; then
        monitors=${BASH_REMATCH[1]} monitor=${BASH_REMATCH[2]}
        W=$((monitors * ${monitor%x*})) H=${monitor#*x} cover=all goal=1.30
        server="Xorg dummy, $monitors monitors of $monitor"
        start_monitors "$monitors" "$monitor" || exit 1
    else
        W=${size%x*} H=${size#*x} cover="" goal=1.20 server=Xvfb
        xs_start_xvfb "$scratch" "$size" || { cat "$scratch/xvfb.log" >&2; exit 1; }
    fi
    xvfb=$XS_SERVER_PID
    "$watch" paint-root

    read -r floor_shm floor_plain <<<"$("$watch" floor 20)"
    read -r path cap_first cap_later cap_prepared cap_qt <<<"$("$capturebench")"

    for p in $programs; do
        for kind in first.held first.instant later.held later.instant; do
            : >"$scratch/$p.$kind"
        done
    done
    for ((run = 1; run <= starts; run++)); do
        # Each start once first and once second; first clicks held on odd
        # starts and instant on even ones.
        order=$programs
        [ $((run % 2)) -eq 0 ] && order=$(echo "$programs" | tr ' ' '\n' | tac | tr '\n' ' ')
        first=held first_hold=$hold
        [ $((run % 2)) -eq 0 ] && first=instant first_hold=0
        for p in $order; do
            start_program "$p"
            sniff "$first_hold" >>"$scratch/$p.first.$first"
            close_overlay
            for ((i = 0; i < later; i++)); do
                if [ $((i % 2)) -eq 0 ]; then
                    sniff "$hold" >>"$scratch/$p.later.held"
                else
                    sniff 0 >>"$scratch/$p.later.instant"
                fi
                close_overlay
            done
            stop_program
        done
    done

    # Memory and CPU a move: one more start of the program alone.
    start_program huelark
    before=$(rss "$app")
    sniff "$hold" >/dev/null
    read -r walk_prog walk_x <<<"$(paced_walk)"
    read -r walk_ms walk_late <<<"$(cat "$scratch/walk")"
    during=$(rss "$app")
    close_overlay
    sleep 5
    after_first=$(rss "$app")
    for ((i = 2; i <= 10; i++)); do
        sniff "$hold" >/dev/null
        close_overlay
    done
    sleep 5
    after_ten=$(rss "$app")
    # The same moves over the bare desktop: the X server's cost of the
    # input itself.
    read -r _ bare_x <<<"$(paced_walk)"
    stop_program

    prog=$(per_move "$walk_prog") xsrv=$(per_move "$walk_x") xbare=$(per_move "$bare_x")
    total=$(awk -v p="$prog" -v x="$xsrv" 'BEGIN { printf "%.3f", p + x }')
    back=$(awk -v a="$after_ten" -v b="$before" 'BEGIN { printf "%+.1f", a - b }')

    echo "== $size, $server; release -> overlay painted in ms (min median max): the first sniff of"
    echo "   $starts starts of each (held and instant on alternate starts), then $later later sniffs each"
    printf '  %-22s %-17s    %-17s    %-17s    %-31s %s\n' "" "Huelark min med max" \
        "floor, same click" "Qt floor, same" "Huelark / floor held" "/ Qt floor held"
    row "first sniff, held" first.held first.held
    row "first sniff, instant" first.instant first.held
    row "later sniffs, held" later.held later.held
    row "later sniffs, instant" later.instant later.held
    if [ -n "$compare" ]; then
        echo "  COMPARE ($compare), the same:"
        row "first sniff, held" first.held first.held compare
        row "first sniff, instant" first.instant first.held compare
        row "later sniffs, held" later.held later.held compare
        row "later sniffs, instant" later.instant later.held compare
    fi
    echo "  CPU per move, one every 2 ms: $total ms (program $prog + X server $xsrv; the X server alone"
    echo "    over the bare desktop $xbare)  (goal <= 0.25 ms: $(verdict "$total" 0.25));" \
        "$moves moves in $walk_ms ms, $walk_late late"
    echo "  resident MB: before $before, during a sniff $during, 5 s after the first $after_first," \
        "5 s after the tenth $after_ten: $back MB  (goal <= +5 MB: $(verdict "$back" 5))"
    echo "  capture ($path): prepared $cap_prepared ms = $(ratio "$cap_prepared" "$floor_shm") the" \
        "XShmGetImage floor of $floor_shm ms; fresh memory first/later $cap_first/$cap_later ms;" \
        "XGetImage $floor_plain ms, Qt grab $cap_qt ms"
    xs_stop_server
    xvfb=""
done
echo "held: the button down $hold ms; instant: press and release sent together; the pointer on the"
echo "button $approach ms before each click. Ratios are of medians, each against a floor's held click"
echo "of the same kind (first or later) in the same run. The Qt floor is floorsniff's job behind a plain"
echo "QPushButton: what Qt's own input and button handling cost before any program code runs."
