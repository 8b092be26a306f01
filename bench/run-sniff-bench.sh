#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sniff as a user meets it, measured from outside the program under an
# Xvfb of each screen size, with real (XTest) input and nothing thrown away:
#
#   click to overlay painted   sniffwatch presses the button on Sniff, holds
#                              it HOLD ms as a hand does, releases it and
#                              waits until the window named "Huelark Sniff"
#                              is mapped and drawn (DAMAGE), then checks
#                              that it shows what the screen showed; the
#                              first sniff after each start, the later ones
#                              of the same run, and five instant clicks
#                              (held 0 ms, as no hand clicks)
#   capture                    huelark_sniffbench: the program's capture
#                              alone, from fresh memory and prepared as the
#                              button's press prepares it, beside the
#                              XShmGetImage floor (one segment kept
#                              attached) and plain XGetImage, against the
#                              same server
#   CPU per pointer move       program and X server CPU (all threads,
#                              schedstat) over MOVES xdotool moves across
#                              the overlay, less the same moves over the
#                              bare desktop (xdotool's own cost)
#   resident memory            VmRSS before the first sniff, during the
#                              tenth, and 5 s after the first and the tenth
#
# Usage, from the source folder:  bench/run-sniff-bench.sh [WxH ...]
# Builds the release preset first unless BUILD_DIR names a Release build.
# HUELARK=another huelark binary measures that instead (an older build
# whose overlay has no name is found by its size). Environment: STARTS (3),
# MOVES (400), HOLD (100).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/shell/xserver.sh
source "$top/tests/shell/xserver.sh"
starts=${STARTS:-3}
moves=${MOVES:-400}
hold=${HOLD:-100}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

if [ -z "${BUILD_DIR:-}" ]; then
    (cd "$top" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j "$(nproc)" \
            --target huelark huelark_sniffbench sniffwatch >/dev/null)
    BUILD_DIR=$top/build/release
fi
BUILD_DIR=$(readlink -f "$BUILD_DIR")
huelark=$(readlink -f "${HUELARK:-$BUILD_DIR/app/huelark}")
capturebench=$BUILD_DIR/bench/huelark_sniffbench
watch=$BUILD_DIR/bench/sniffwatch
for program in "$huelark" "$capturebench" "$watch"; do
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
median() { sort -n | awk '{ v[n++] = $1 } END { if (n == 0) { print "-"; exit } printf "%.1f", n % 2 ? v[(n-1)/2] : (v[n/2-1] + v[n/2]) / 2 }'; }
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo, hi }'; }

start_app() {
    rm -f "$home/huelark.cfg"
    (cd "$home" && exec "$huelark" >>"$scratch/app.log" 2>&1) &
    app=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Huelark 2\.1$' | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # The Sniff button, below the 20-pixel menu bar.
    sniff_x=$((X + 300)) sniff_y=$((Y + 45))
    sleep 1
}
stop_app() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
}
# Opens the overlay, prints the ms to its first paint; fails on wrong content.
open_overlay() {
    local line ms verdict
    line=$("$watch" open "$sniff_x" "$sniff_y" "$title" "${1:-$hold}")
    read -r ms verdict _ <<<"$line"
    [ "$verdict" = content-ok ] || echo "warning: the overlay did not show the screen ($line)" >&2
    echo "$ms"
}
# The release over the overlay takes the colour and ends the sniff.
close_overlay() {
    xdotool click 1
    sleep 0.3
}
# xdotool moves in one process, a walk over the screen crossing both middles.
walk() {
    local args=() i
    for ((i = 0; i < moves; i++)); do
        args+=(mousemove $((5 + (i * 37) % (W - 10))) $((5 + (i * 23) % (H - 10))))
    done
    xdotool "${args[@]}"
    sleep 0.5
}

printf '%-10s %-20s %-20s %-20s %-26s %s\n' size "first sniff ms" "later sniffs ms" \
    "instant clicks ms" "CPU per move ms" "resident MB"
for size in "${sizes[@]}"; do
    W=${size%x*} H=${size#*x}
    xs_start_xvfb "$scratch" "$size" || { cat "$scratch/xvfb.log" >&2; exit 1; }
    xvfb=$XS_SERVER_PID
    "$watch" paint-root

    read -r floor_shm floor_plain <<<"$("$watch" floor 20)"
    read -r path cap_first cap_later cap_prepared cap_qt <<<"$("$capturebench")"

    : >"$scratch/first" && : >"$scratch/later" && : >"$scratch/instant"
    for ((run = 1; run <= starts; run++)); do
        start_app
        before=$(rss "$app")
        open_overlay >>"$scratch/first"
        close_overlay
        if [ "$run" -eq 1 ]; then
            sleep 5
            after_first=$(rss "$app")
            for ((i = 2; i <= 10; i++)); do
                open_overlay >>"$scratch/later"
                if [ "$i" -eq 10 ]; then
                    p0=$(cpu "$app") x0=$(cpu "$xvfb")
                    walk
                    p1=$(cpu "$app") x1=$(cpu "$xvfb")
                    during=$(rss "$app")
                fi
                close_overlay
            done
            sleep 5
            after_ten=$(rss "$app")
            for ((i = 0; i < 5; i++)); do
                open_overlay 0 >>"$scratch/instant"
                close_overlay
            done
            # The same moves over the bare desktop: what xdotool costs alone.
            xdotool mousemove $((W - 1)) $((H - 1))
            b0=$(cpu "$app") y0=$(cpu "$xvfb")
            walk
            b1=$(cpu "$app") y1=$(cpu "$xvfb")
        fi
        stop_app
    done
    per_move() { awk -v a="$1" -v b="$2" -v n="$moves" 'BEGIN { printf "%.3f", (b - a) / n / 1e6 }'; }
    prog=$(per_move "$p0" "$p1") xsrv=$(per_move "$x0" "$x1") xbase=$(per_move "$y0" "$y1")
    net=$(awk -v p="$prog" -v x="$xsrv" -v b="$xbase" 'BEGIN { printf "%.3f", p + x - b }')
    printf '%-10s %-20s %-20s %-20s %-26s %s\n' "$size" \
        "$(median <"$scratch/first") ($(range <"$scratch/first"))" \
        "$(median <"$scratch/later") ($(range <"$scratch/later"))" \
        "$(median <"$scratch/instant") ($(range <"$scratch/instant"))" \
        "$net (prog $prog, X $xsrv-$xbase)" \
        "$before / $during / $after_first / $after_ten"
    ratio() { awk -v a="$1" -v b="$floor_shm" 'BEGIN { printf "%.2fx", a / b }'; }
    echo "           capture ($path): prepared $cap_prepared ms = $(ratio "$cap_prepared") the" \
        "XShmGetImage floor of $floor_shm ms; fresh memory first/later $cap_first/$cap_later ms" \
        "= $(ratio "$cap_later"); XGetImage $floor_plain ms, Qt grab $cap_qt ms"
    xs_stop_server
    xvfb=""
done
echo "first sniff: median (range) over $starts starts; later: sniffs 2-10 of the first start;"
echo "both with the button held $hold ms.  resident MB: before / during the tenth"
echo "sniff / 5 s after the first / 5 s after the tenth.  CPU per move: program + X server less"
echo "the X server's cost of the same $moves xdotool moves over the bare desktop."
echo "Goals: overlay within 16.7 ms at 1920x1080 and 33 ms at 3840x2160; capture within 1.5x the"
echo "floor; <= 0.25 ms a move; resident after a sniff within 5 MB of before."
