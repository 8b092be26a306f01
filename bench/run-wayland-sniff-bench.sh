#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sniff on a wlroots desktop as a user meets it: a headless sway of each
# output size, the program started in it as a Wayland client (its still
# images copied through screencopy), and the Sniff button clicked with a
# virtual pointer by huelark_waylandsniffwatch, which times the release to
# the overlay's first frame from outside the program: sway's "new window"
# event, sent when the overlay has committed its first frame and the
# compositor maps it. A Wayland client sees no other window, so the
# compositor is asked. Each start of the program follows one of
# huelark_waylandfloorsniff, the floor: the least screencopy client that
# copies every output into memory made ready ahead and maps the copy as it
# is, full screen; each sniff is paired with the floor's of the same start
# and round, and the ratios are printed against GOAL (1.5).
#
#   release -> first frame   the pointer moves onto Sniff, waits APPROACH ms
#                            as a hand arrives (the sniff's hint), and
#                            clicks: instantly (press and release together)
#                            or holding the button HOLD ms. The first sniff
#                            of each start, then LATER sniffs, each after
#                            the pointer has been away from the button for
#                            longer than the program keeps what it got
#                            ready (3 s).
#
# Usage, from the source folder:  bench/run-wayland-sniff-bench.sh [[N]xWxH ...]
# (default 1920x1080 2x1920x1080 3840x2160 2x3840x2160; N outputs side by
# side, all timed to the last overlay's first frame). Builds the release preset first unless
# BUILD_DIR names a Release build. HUELARK=another huelark binary measures
# that instead; COMPARE=another binary starts in turn with it, start by
# start, so that a busy moment of the machine falls on both. Environment:
# STARTS (4 of each program), LATER (4), HOLD (100), APPROACH (300). Run
# benchmarks one at a time on a shared machine.
set -euo pipefail
self=$(readlink -f "${BASH_SOURCE[0]}")
top=$(cd "$(dirname "$self")/.." && pwd)
shell=$(dirname "$self")/shell
[ -d "$shell" ] || shell=$top/harness/shell
WS_NAME=wayland-sniff-bench
# shellcheck source-path=SCRIPTDIR source=../harness/shell/waylandsession.sh
source "$shell/waylandsession.sh"

# Inside the session, as its user: $1 the work folder, $2 the size.
run_session()
{
    local work=$1 size=$2 width height start kind program window x y figure app_id layout
    width=${size%x*} height=${size#*x}
    layout=$((width * OUTPUTS))
    ws_start_home "$work" || return 1
    # The copy costs the same whatever the desktop shows.
    printf 'xwayland disable\ndefault_border none\n' >"$work/sway.cfg"
    local output
    for output in $(seq 1 "$OUTPUTS"); do
        printf 'output HEADLESS-%s resolution %s position %s 0 bg #3366cc solid_color\n' \
            "$output" "$size" $(((output - 1) * width)) >>"$work/sway.cfg"
    done
    WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$OUTPUTS WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        XDG_CURRENT_DESKTOP=sway sway -c "$work/sway.cfg" >"$work/logs/sway.log" 2>&1 &
    ws_wait_for 300 ws_wayland_socket "$XDG_RUNTIME_DIR" >/dev/null || { ws_say "sway did not come up"; return 77; }
    export WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland SWAYSOCK
    WAYLAND_DISPLAY=$(ws_wayland_socket "$XDG_RUNTIME_DIR")
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    # No session bus: the program needs none to copy the outputs.
    export DBUS_SESSION_BUS_ADDRESS=disabled:

    for start in $(seq 1 "$STARTS"); do
        for kind in ${KINDS:?}; do
            program=$work/$kind
            app_id=io.github.huelark.Huelark
            [ "$kind" = floor ] && app_id=huelark-floorsniff
            mkdir -p "$work/run-$kind"
            (cd "$work/run-$kind" && QT_QPA_PLATFORM=wayland exec "$program") \
                >>"$work/logs/$kind.log" 2>&1 &
            local pid=$!
            # The main window, where sway placed it; the Sniff button lies
            # 300, 45 into it, below the menu bar, as on X11.
            window=""
            for _ in $(seq 1 100); do
                window=$(swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == '"$pid"' and n.get("app_id") == "'"$app_id"'":
        r = n["rect"]; print(r["x"], r["y"], r["width"], r["height"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' || true)
                [ -n "$window" ] && break
                sleep 0.1
            done
            [ -n "$window" ] || { swaymsg -t get_tree | grep -E '"(name|pid|app_id)"' >&2; ws_say "no window of $kind"; kill "$pid"; return 1; }
            read -r x y _ <<<"$window"
            echo "$kind window at $window" >>"$work/logs/windows.log"
            x=$((x + 300)) y=$((y + 45))
            sleep 1
            local round
            for round in $(seq 0 "$LATER"); do
                local hold=0 label=instant
                if [ $(((start + round) % 2)) = 1 ]; then hold=$HOLD label=held; fi
                # Away from the button for longer than the program keeps
                # what it got ready.
                "$work/watch" move "$layout" "$height" $((width - 20)) $((height - 20)) >/dev/null 2>&1 || true
                sleep 3.5
                figure=$("$work/watch" "$layout" "$height" "$x" "$y" "$hold" "$APPROACH" "$OUTPUTS" 2>>"$work/logs/watch.log") ||
                    { ws_say "$kind: $figure"; continue; }
                local which=later
                [ "$round" = 0 ] && which=first
                printf '%s %s %s %s\n' "$kind" "$which" "$label" "${figure%% *}" >>"$work/figures"
            done
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        done
    done
}

if [ "${1:-}" = --session ]; then
    shift
    run_session "$@"
    exit
fi
# shellcheck source-path=SCRIPTDIR source=sessionbench.sh
source "$(dirname "$self")/sessionbench.sh"

STARTS=${STARTS:-4}
LATER=${LATER:-4}
HOLD=${HOLD:-100}
APPROACH=${APPROACH:-300}
GOAL=${GOAL:-1.5}
layouts=("$@")
[ ${#layouts[@]} -gt 0 ] || layouts=(1920x1080 2x1920x1080 3840x2160 2x3840x2160)
{ command -v sway && command -v swaymsg; } >/dev/null || ws_skip "needs sway"
if [ -z "${BUILD_DIR:-}" ]; then
    (cd "$top" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j 8 --target huelark huelark_waylandsniffwatch \
            huelark_waylandfloorsniff >/dev/null)
    BUILD_DIR=$top/build/release
fi
BUILD_DIR=$(readlink -f "$BUILD_DIR")
huelark=$(readlink -f "${HUELARK:-$BUILD_DIR/app/huelark}")
user=$(ws_session_user) || ws_skip "no user to run the session"

# figures_of KIND WHICH LABEL: that kind's figures in the order measured.
figures_of()
{
    awk -v k="$1" -v w="$2" -v l="$3" '$1 == k && $2 == w && $3 == l { print $4 }' \
        "$work/figures" 2>/dev/null
}

for layout in "${layouts[@]}"; do
    outputs=1 size=$layout
    if [[ $layout == *x*x* ]]; then outputs=${layout%%x*} size=${layout#*x}; fi
    work=$(mktemp -d)
    ws_copy_shell "$work"
    cp "$self" "$work/bench.sh"
    cp "$BUILD_DIR/bench/huelark_waylandsniffwatch" "$work/watch"
    cp "$BUILD_DIR/bench/huelark_waylandfloorsniff" "$work/floor"
    kinds=$(sb_stage_programs "$work" "$huelark") || { rm -rf "$work"; exit 1; }
    ws_run_clean "$work" "$user" STARTS="$STARTS" LATER="$LATER" HOLD="$HOLD" \
        APPROACH="$APPROACH" OUTPUTS="$outputs" KINDS="floor $kinds" \
        bash "$work/bench.sh" --session "$work" "$size" ||
        { ws_print_logs "$work"; rm -rf "$work"; exit 1; }
    echo "== $outputs x $size: click on Sniff (after ${APPROACH} ms over it) to the last overlay's first frame"
    for kind in floor $kinds; do
        if [ "$kind" = floor ]; then
            echo "  floor (a minimal screencopy client: copy into ready memory, mapped as it is)"
        else
            echo "  $kind ($(sb_program_of "$kind" "$huelark"))"
        fi
        for which in first later; do
            for label in instant held; do
                printf '    %-6s %-8s ' "$which" "$label"
                figures_of "$kind" "$which" "$label" | sb_summary
                echo
            done
        done
    done
    # Each sniff against the floor's of the same start and round, paired
    # in the order measured.
    for kind in $kinds; do
        echo "  $kind / floor, paired (goal: median within ${GOAL}x)"
        for which in first later; do
            for label in instant held; do
                printf '    %-6s %-8s ' "$which" "$label"
                paste <(figures_of "$kind" "$which" "$label") <(figures_of floor "$which" "$label") |
                    awk '$1 != "" && $2 > 0 { print $1 / $2 }' | sort -n |
                    awk -v goal="$GOAL" '{ v[NR] = $1 } END {
                        if (NR == 0) { print "no figures"; exit }
                        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                        printf "min %5.2fx  median %5.2fx  max %5.2fx  %s\n", v[1], m, v[NR],
                            m <= goal ? "met" : "NOT MET" }'
            done
        done
    done
    rm -rf "$work"
done
