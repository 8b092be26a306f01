#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sniff through the desktop portal as a user meets it, on KDE Plasma's
# compositor: a headless KWin of one output of SIZE, the program started
# from the build folder, which no installed desktop entry names, so that
# KWin's own screenshots refuse it and the portal (xdg-desktop-portal-kde)
# hands the picture over. The Sniff button is clicked through KWin's fake
# input, and the overlay's first frame is seen from outside the program:
# a KWin script tells, through the session bus, when KWin adds the overlay
# to its windows, which a Wayland window of KWin's is once it has committed
# its first frame; dbus-monitor stamps the message as it passes.
#
#   release -> first frame   the pointer moves onto Sniff, waits APPROACH ms
#                            (the sniff's hint), and clicks instantly; the
#                            first sniff of each start, then LATER sniffs,
#                            each after the pointer has been away from the
#                            button for 3.5 s. The bus starts the portal
#                            and its back end at the session's first sniff
#                            ("cold"), and they stay for the others.
#   the stages               from the same bus log: the program until its
#                            first request for a picture (KWin's, refused),
#                            KWin's refusal until the program asks the
#                            portal, the portal's front end until it asks
#                            its back end, the back end until the answer,
#                            and the program from the answer to the frame.
#
#   answer -> first frame    beside each sniff, the floor: after the overlay
#                            has closed, huelark_floorcapture asks for the
#                            same picture and has it in memory, and the
#                            program's time from the answer (the portal's
#                            Response, or KWin's reply to CaptureScreen) to
#                            the overlay's first frame is set beside the
#                            floor's from its own answer to its picture:
#                            the portal's file decoded by QImageReader, or
#                            KWin's pipe read to its last byte. Both answers
#                            are stamped by dbus-monitor. The goal: within
#                            1.2 times the floor's median.
#
# MODE=portal (the default) leaves KWin's permission checks on, so that
# KWin refuses the program and the portal gives the picture; MODE=kwin
# turns them off, so that the program takes KWin's own pointer-free copy,
# as the installed program does.
#
# KWin decorates the main window: the Sniff button lies 300, 45 into the
# window's own surface, which starts below the title bar.
#
# Usage, from the source folder:  bench/run-portal-sniff-bench.sh
# Environment: BUILD_DIR (build/default), where huelark, the fake input
# tool huelark_fakeinput and huelark_floorcapture are built; MODE (portal); HUELARK=another huelark binary (a
# release build's, say); COMPARE=another binary that starts in turn with
# it; SIZE (1920x1080), STARTS (3), LATER (4), APPROACH (300); KEEP=1 keeps
# the work folder and its logs. Run benchmarks one at a time on a shared
# machine.
set -euo pipefail
self=$(readlink -f "${BASH_SOURCE[0]}")
top=$(cd "$(dirname "$self")/.." && pwd)
shell=$(dirname "$self")/shell
[ -d "$shell" ] || shell=$top/harness/shell
WS_NAME=portal_sniff_bench
# shellcheck source-path=SCRIPTDIR source=../harness/shell/waylandsession.sh
source "$shell/waylandsession.sh"

# KWin takes its bus name before it offers its scripting.
kwin_scripting_answers()
{
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q loadScript
}

# The marks the KWin script leaves: a harmless question to the bus that
# names what happened.
marks_after()
{
    awk -v after="$1" -v mark="$2" '
        /^method call time=/ { split($3, t, "="); time = t[2] }
        /string "huelark\./ && index($0, mark) && time > after { print time; exit }' \
        "$WORK/logs/marks.log"
}

# The time of the first mark $2 after the time $1, waiting up to $3 tries
# $4 seconds apart; nothing when none came.
wait_mark()
{
    local mark
    for _ in $(seq 1 "$3"); do
        mark=$(marks_after "$1" "$2")
        [ -n "$mark" ] && { echo "$mark"; return; }
        sleep "$4"
    done
}

# The stages of the sniff after the release $1, as the bus saw them:
# "ASKED PORTAL BACKEND ANSWERED", the times at which the program first
# asked for a picture (KWin, which refuses it, or the portal), the program
# asked the portal, the portal asked its KDE back end, and the portal
# answered; nothing where the bus did not show all four.
bus_stages()
{
    awk -v after="$1" '
        /^method call time=/ { split($3, t, "="); time = t[2] }
        /^signal time=/ { split($2, t, "="); time = t[2] }
        time <= after { next }
        !asked && /interface=org.kde.KWin.ScreenShot2; member=Capture/ { asked = time }
        !portal && /interface=org.freedesktop.portal.Screenshot; member=Screenshot/ {
            portal = time; if (!asked) asked = time }
        portal && !backend && /interface=org.freedesktop.impl.portal.Screenshot; member=Screenshot/ {
            backend = time }
        backend && /interface=org.freedesktop.portal.Request; member=Response/ {
            print asked, portal, backend, time; exit }' \
        "$WORK/logs/marks.log"
}

# The time of the first answer on the bus after the time $1: in portal mode
# the portal's Response, in kwin mode KWin's reply to a CaptureScreen call.
answer_after()
{
    awk -v after="$1" -v mode="$MODE" '
        /^method call time=/ { split($3, t, "="); time = t[2] }
        /^method return time=/ { split($3, t, "="); time = t[2] }
        /^signal time=/ { split($2, t, "="); time = t[2] }
        time <= after { next }
        mode == "portal" && /interface=org.freedesktop.portal.Request; member=Response/ {
            print time; exit }
        mode == "kwin" && !serial && /interface=org.kde.KWin.ScreenShot2; member=CaptureScreen/ {
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^serial=/) serial = substr($i, 8)
                if ($i ~ /^sender=/) sender = substr($i, 8)
            }
            next }
        serial && /^method return/ && index($0, "destination=" sender " ") &&
            index($0, "reply_serial=" serial) { print time; exit }' \
        "$WORK/logs/marks.log"
}

# The pointer tool's command $1, answered with ok.
point()
{
    local answer
    echo "$1" >&"${POINTER[1]}"
    read -r -t 10 answer <&"${POINTER[0]}" && [ "$answer" = ok ]
}

run_session()
{
    WORK=$1
    local work=$1 kind pid round released shown main x y
    ws_start_home "$work" && mkdir -p "$HOME/Pictures" || return 1
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    export WAYLAND_DISPLAY=huelark-kwin QT_QPA_PLATFORM=wayland
    ws_start_bus "$work" || { ws_say "no session bus"; return 77; }
    ws_start_pipewire "$work" || { ws_say "PipeWire did not come up"; return 77; }
    local checks=()
    [ "$MODE" = kwin ] && checks=(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)
    env "${checks[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --width "${SIZE%x*}" --height "${SIZE#*x}" \
        --socket "$WAYLAND_DISPLAY" --no-lockscreen >"$work/logs/kwin.log" 2>&1 &
    if ! { ws_wait_for 300 ws_bus_name_owned org.kde.KWin && ws_wait_for 300 kwin_scripting_answers; }; then
        ws_say "KWin did not come up"
        return 77
    fi
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME QT_QPA_PLATFORM \
        >/dev/null 2>&1

    dbus-monitor --session "type='method_call',member='NameHasOwner'" \
        "type='method_call',member='Screenshot'" "interface='org.kde.KWin.ScreenShot2'" \
        "interface='org.freedesktop.portal.Request'" "type='method_return'" \
        >"$work/logs/marks.log" 2>&1 &
    cat >"$work/watch.js" <<'EOF'
function mark(what) {
    callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
             "NameHasOwner", "huelark." + what);
}
workspace.clientAdded.connect(function (window) {
    var inside = window.bufferGeometry;
    print("added " + window.caption + " frame " + window.frameGeometry + " buffer " + inside +
          " decorated " + !window.noBorder);
    if (window.caption === "Huelark Sniff")
        mark("shown");
    else if (window.caption.indexOf("Huelark") === 0)
        mark("main.x" + Math.round(inside.x) + ".y" + Math.round(inside.y));
});
workspace.clientRemoved.connect(function (window) {
    if (window.caption === "Huelark Sniff")
        mark("closed");
});
EOF
    local id
    id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$work/watch.js" string:huelark-bench |
        sed -n 's/.*int32 \([0-9-]*\).*/\1/p')
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" \
        org.kde.kwin.Script.run >/dev/null || { ws_say "the KWin script does not run"; return 1; }

    coproc POINTER { "$work/fakeinput" 0 0 "${SIZE%x*}" "${SIZE#*x}" 2>>"$work/logs/fakeinput.log"; }
    for _ in $(seq 1 "$STARTS"); do
        for kind in ${KINDS:?}; do
            mkdir -p "$work/run-$kind"
            local begun=$EPOCHREALTIME
            (cd "$work/run-$kind" && exec "$work/$kind") >>"$work/logs/$kind.log" 2>&1 &
            pid=$!
            main=""
            for _ in $(seq 1 100); do
                main=$(awk -v after="$begun" '
                    /^method call time=/ { split($3, t, "="); time = t[2] }
                    /string "huelark\.main\./ && time > after {
                        sub(/.*huelark\.main\.x/, ""); sub(/\.y/, " "); sub(/".*/, ""); print; exit }' \
                    "$work/logs/marks.log")
                [ -n "$main" ] && break
                sleep 0.1
            done
            [ -n "$main" ] || { ws_say "no window of $kind"; kill "$pid"; return 1; }
            read -r x y <<<"$main"
            # The Sniff button, 300, 45 into the window's surface, below
            # the menu bar. The release is stamped as it is sent: the tool
            # answers once KWin has handled it, and the program may have
            # asked for the picture by then.
            x=$((x + 300)) y=$((y + 45))
            sleep 1
            for round in $(seq 0 "$LATER"); do
                point "move $((${SIZE%x*} - 20)) $((${SIZE#*x} - 20))" || { ws_say "the pointer does not move"; return 1; }
                sleep 3.5
                if ! { point "move $x $y" && sleep "$(awk -v a="$APPROACH" 'BEGIN { print a / 1000 }')" &&
                    point press && released=$EPOCHREALTIME && point release; }; then
                    ws_say "the pointer does not click"
                    return 1
                fi
                shown=$(wait_mark "$released" huelark.shown 200 0.05)
                if [ -z "$shown" ]; then
                    ws_say "$kind: no overlay within 10 s (clicked $x $y)"
                    grep "js:" "$work/logs/kwin.log" >&2
                    grep -E "member=(Screenshot|Capture|Response)" "$work/logs/marks.log" >&2
                    tail -5 "$work/logs/$kind.log" >&2
                    continue
                fi
                # The session's first sniff also starts the portal.
                local which=later
                [ "$round" = 0 ] && which=first
                [ -s "$work/figures" ] || which=cold
                local asked portal backend answered
                read -r asked portal backend answered <<<"$(bus_stages "$released")" || true
                # Whole, then each stage: the program until it asks, KWin's
                # refusal, the portal's front end, its back end, the program
                # from the answer to the first frame.
                awk -v k="$kind" -v w="$which" -v r="$released" -v s="$shown" \
                    -v a="${asked:-0}" -v p="${portal:-0}" -v b="${backend:-0}" -v n="${answered:-0}" '
                    BEGIN {
                        printf "%s %s %.1f", k, w, (s - r) * 1000
                        if (a > 0 && n <= s)
                            printf " %.1f %.1f %.1f %.1f %.1f", (a - r) * 1000, (p - a) * 1000,
                                (b - p) * 1000, (n - b) * 1000, (s - n) * 1000
                        printf "\n" }' >>"$work/figures"
                sleep 0.3
                point press && point release || return 1
                [ -n "$(wait_mark "$shown" huelark.closed 100 0.1)" ] ||
                    ws_say "$kind: the overlay stayed up"
                # The floor for the same picture, once the overlay is gone.
                local before answer floor
                answer=$(answer_after "$released")
                before=$EPOCHREALTIME
                floor=$("$work/floorcapture" "$MODE" 2>>"$work/logs/floorcapture.log") ||
                    { ws_say "the floor took no picture"; continue; }
                local floor_answer floor_done
                floor_answer=$(answer_after "$before")
                floor_done=$(awk '{ print $4 }' <<<"$floor")
                [ -n "$answer" ] && [ -n "$floor_answer" ] &&
                    awk -v k="$kind" -v w="$which" -v r="$released" -v s="$shown" -v a="$answer" \
                        -v fa="$floor_answer" -v fd="$floor_done" 'BEGIN {
                        printf "%s %s %.1f %.1f %.1f %.1f\n", k, w, (s - r) * 1000, (s - a) * 1000,
                            (fd - fa) * 1000, (a - r) * 1000 }' >>"$work/pairs"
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

STARTS=${STARTS:-3}
LATER=${LATER:-4}
APPROACH=${APPROACH:-300}
SIZE=${SIZE:-1920x1080}
MODE=${MODE:-portal}
case $MODE in portal | kwin) ;; *) echo "MODE is portal or kwin" >&2; exit 2 ;; esac
for tool in kwin_wayland pipewire dbus-daemon dbus-monitor dbus-send; do
    command -v "$tool" >/dev/null || ws_skip "$tool is not installed"
done
BUILD_DIR=$(readlink -f "${BUILD_DIR:-$top/build/default}")
huelark=$(readlink -f "${HUELARK:-$BUILD_DIR/app/huelark}")
fakeinput=$BUILD_DIR/harness/input/huelark_fakeinput
[ -x "$fakeinput" ] || { echo "missing $fakeinput (build it first)" >&2; exit 1; }
user=$(ws_session_user) || ws_skip "no user to run the session"

work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder $work" >&2
[ -n "${KEEP:-}" ] || trap 'rm -rf -- "$work"' EXIT
ws_copy_shell "$work"
cp "$self" "$work/bench.sh"
cp "$fakeinput" "$work/fakeinput"
cp "$BUILD_DIR/bench/huelark_floorcapture" "$work/floorcapture" ||
    { echo "missing huelark_floorcapture (build it first)" >&2; exit 1; }
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
kinds=$(sb_stage_programs "$work" "$huelark") || exit 1
ws_run_clean "$work" "$user" STARTS="$STARTS" LATER="$LATER" APPROACH="$APPROACH" SIZE="$SIZE" \
    KINDS="$kinds" MODE="$MODE" bash "$work/bench.sh" --session "$work" ||
    { ws_print_logs "$work"; exit 1; }
if [ "$MODE" = kwin ]; then
    echo "== KWin at $SIZE, KWin's own picture: from KWin's answer to the overlay's first frame, beside the pipe read to its last byte"
else
    echo "== KWin at $SIZE, the portal's picture: from the portal's answer to the overlay's first frame, beside QImageReader's decode of its file"
fi
for kind in $kinds; do
    echo "  $kind ($(sb_program_of "$kind" "$huelark"))"
    for part in "release -> frame:3" "answer -> frame:4" "floor, answer -> picture:5"; do
        printf '    %-28s ' "${part%:*}"
        awk -v k="$kind" -v c="${part##*:}" '$1 == k { print $c }' "$work/pairs" 2>/dev/null | sb_summary
        echo
    done
    # The floor of the whole sniff: the program's own way to the answer,
    # then the floor's from the answer on.
    awk -v k="$kind" '$1 == k { print $4, $5, $3, $6 + $5 }' "$work/pairs" 2>/dev/null |
        awk 'function median(a, n,    i, j, t) {
                for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                    t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
                return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
            { n++; span[n] = $1; floor[n] = $2; whole[n] = $3; floorwhole[n] = $4 }
            END {
                if (!n || !median(floor, n) || !median(floorwhole, n)) { print "    no ratio"; exit }
                r = median(span, n) / median(floor, n)
                printf "    answer -> frame / floor      %.2fx  %s (goal 1.2x)\n", r, r <= 1.2 ? "met" : "NOT MET"
                w = median(whole, n) / median(floorwhole, n)
                printf "    release -> frame / floor     %.2fx  %s (floor: the program to the answer, then the floor)\n",
                    w, w <= 1.2 ? "met" : "NOT MET" }'
done
[ "$MODE" = kwin ] && exit 0
echo "== the stages: KWin refuses the program first"
echo "== KWin at $SIZE, the portal's picture: click on Sniff (after ${APPROACH} ms over it) to the overlay's first frame"
for kind in $kinds; do
    echo "  $kind ($(sb_program_of "$kind" "$huelark"))"
    for which in cold first later; do
        column=3
        for part in "release -> frame" "program, to ask" "KWin refuses" "portal front end" \
            "portal back end" "program, to frame"; do
            printf '    %-6s %-18s ' "$which" "$part"
            awk -v k="$kind" -v w="$which" -v c="$column" '$1 == k && $2 == w && NF >= c { print $c }' \
                "$work/figures" 2>/dev/null | sb_summary
            echo
            column=$((column + 1))
        done
    done
done
