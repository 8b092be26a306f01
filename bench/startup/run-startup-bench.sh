#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up and idle benchmark: Huelark against a bare Qt 6 Widgets window and
# against the cheapest window with text (one label, a menu bar of one menu),
# built in the same tree, all measured the same way under a private Xvfb with no
# window manager, and printed side by side.
#
#   exec -> mapped / painted  median over RUNS starts (startwatch: the time
#                             from fork to the window's MapNotify and to the
#                             first Damage report on it, and the CPU time the
#                             program's threads alive at that moment had
#                             used by then: a thread that has already
#                             ended, as Huelark's fontconfig warm-up has, is
#                             not counted); Huelark with the
#                             settings file its Quit writes and again with ten
#                             4,000-character hints in it
#   resident memory           VmRSS 2 s after the window appeared
#   idle CPU and wake-ups     over the next IDLE_SECONDS: CPU time summed over
#                             all threads (/proc/PID/task/*/schedstat) and
#                             context switches (each one a wake-up)
#
# Builds the release preset first (override with BUILD_DIR=an already
# configured Release build). Environment: RUNS (15), IDLE_SECONDS (10),
# COMPARE (another huelark binary, an older build say, started in turn with
# the others and printed beside them).
# Goals: start-up within 1.3 times the bare window's, resident memory within
# 10 MB of it, and no wake-ups but the 15 s tip timer's.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/xserver.sh
source "$top/harness/shell/xserver.sh"
runs=${RUNS:-15}
idle=${IDLE_SECONDS:-10}

if [ -z "${BUILD_DIR:-}" ]; then
  "$top/scripts/install-deps.sh"
  (cd "$top" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "$(nproc)" --target huelark bench_bare_window bench_label_window startwatch >/dev/null)
  BUILD_DIR=$top/build/release
fi
huelark=$BUILD_DIR/app/huelark
compare=${COMPARE:-}
bare=$BUILD_DIR/bench/startup/bench_bare_window
label=$BUILD_DIR/bench/startup/bench_label_window
startwatch=$BUILD_DIR/bench/startup/startwatch
for program in "$huelark" "$bare" "$label" "$startwatch" $compare; do
  [ -x "$program" ] || { echo "missing $program (build it first)" >&2; exit 1; }
done

scratch=$(mktemp -d)
running=""
cleanup() {
  for pid in $running; do kill "$pid" 2>/dev/null || true; done
  xs_stop_server
  rm -rf "$scratch"
}
trap cleanup EXIT

xs_start_xvfb "$scratch" 1024x768 || { cat "$scratch/xvfb.log" >&2; exit 1; }

# Both programs start in a scratch home with no session bus, so neither waits
# on services the other does not; Huelark keeps its settings there.
home=$scratch/home
xs_make_home "$scratch"
xs_use_home "$scratch"
settings=$XDG_CONFIG_HOME/huelark/huelark.cfg
export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus QT_QPA_PLATFORM=xcb
unset LD_LIBRARY_PATH
cd "$home"

# start PROGRAM TITLE: sets st_pid, st_map, st_paint and st_cpu (ms); the
# program keeps running until stop.
start() {
  local line
  line=$("$startwatch" "$2" 20 "$1" 2>>"$scratch/programs.log") ||
    { cat "$scratch/programs.log" >&2; exit 1; }
  read -r st_pid st_map st_paint st_cpu <<<"$line"
  running="$running $st_pid"
}
# The programs are startwatch's orphans: gone once they are dead, reaped or not.
alive() { [ -r "/proc/$1/stat" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]; }
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 100); do alive "$1" || break; sleep 0.02; done
  running=${running/ $1/}
}

# One start of each to warm the file cache; Huelark's is closed with File >
# Quit so that every measured start reads a real settings file.
start "$huelark" "Huelark 2.1"
win=$(xdotool search --name '^Huelark 2\.1$' | head -n1)
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers q
for _ in $(seq 100); do alive "$st_pid" || break; sleep 0.05; done
stop "$st_pid"
[ -f "$settings" ] || { echo "Huelark wrote no $settings on Quit" >&2; exit 1; }
cp "$settings" "$scratch/short.cfg"
# The same file with every box's hint 4,000 characters long.
hint=$(printf 'a long colour name %.0s' $(seq 220) | head -c 4000)
awk -v hint="$hint" '{ for (i = 1; i <= 10; i++) gsub("Color" i "Name=\"[^\"]*\"", "Color" i "Name=\"" hint "\""); print }' \
  "$scratch/short.cfg" >"$scratch/long.cfg"
start "$bare" "Bare Qt window"
stop "$st_pid"
start "$label" "Label and menu window"
stop "$st_pid"

# measure PREFIX PROGRAM TITLE [SETTINGS]: one start, its times appended
# to PREFIX.map and PREFIX.paint. Each close rewrites the settings file, so
# each start gets its own copy.
measure() {
  [ -z "${4:-}" ] || cp "$4" "$settings"
  start "$2" "$3"
  stop "$st_pid"
  echo "$st_map" >>"$scratch/$1.map"; echo "$st_paint" >>"$scratch/$1.paint"
  echo "$st_cpu" >>"$scratch/$1.cpu"
}
# Alternating, so that a busy moment of the machine falls on all of them.
for _ in $(seq "$runs"); do
  measure h "$huelark" "Huelark 2.1" "$scratch/short.cfg"
  [ -z "$compare" ] || measure c "$compare" "Huelark 2.1" "$scratch/short.cfg"
  measure b "$bare" "Bare Qt window"
  measure l "$label" "Label and menu window"
  measure hl "$huelark" "Huelark 2.1" "$scratch/long.cfg"
  [ -z "$compare" ] || measure cl "$compare" "Huelark 2.1" "$scratch/long.cfg"
done
cp "$scratch/short.cfg" "$settings"

median() { sort -n "$1" | awk '{ v[n++] = $1 } END { printf "%.1f", n % 2 ? v[(n-1)/2] : (v[n/2-1] + v[n/2]) / 2 }'; }
range() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.0f-%.0f", lo, hi }'; }

# idle PROGRAM TITLE PREFIX: resident memory, then CPU and wake-ups while idle.
idle() {
  local pid
  start "$1" "$2"
  pid=$st_pid
  echo "$pid" >"$scratch/$3.pid"
  sleep 2
  awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" >"$scratch/$3.rss"
  snapshot "$pid" >"$scratch/$3.before"
  sleep "$idle"
  snapshot "$pid" >"$scratch/$3.after"
  stop "$pid"
}
# One line per thread: tid name cpu_ns context_switches
snapshot() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" \
      "$(cut -d' ' -f1 "$task/schedstat")" \
      "$(awk '/ctxt_switches/ { s += $2 } END { print s }' "$task/status")"
  done
}
# Sums over the threads alive at both ends: cpu_ms wakeups main_thread_wakeups
idle_figures() {
  awk -v main="$(cat "$scratch/$1.pid")" '
    NR == FNR { cpu[$1] = $3; sw[$1] = $4; next }
    $1 in cpu { c += $3 - cpu[$1]; w += $4 - sw[$1]; if ($1 == main) m = $4 - sw[$1] }
    END { printf "%.1f %d %d", c / 1e6, w, m }' "$scratch/$1.before" "$scratch/$1.after"
}
idle_threads() {
  awk 'NR == FNR { sw[$1] = $4; next } $1 in sw { printf "%s:%d ", $2, $4 - sw[$1] }' \
    "$scratch/$1.before" "$scratch/$1.after"
}
idle "$huelark" "Huelark 2.1" h
idle "$bare" "Bare Qt window" b

hm=$(median "$scratch/h.map") bm=$(median "$scratch/b.map")
hp=$(median "$scratch/h.paint") bp=$(median "$scratch/b.paint")
lm=$(median "$scratch/l.map") lp=$(median "$scratch/l.paint")
hr=$(cat "$scratch/h.rss") br=$(cat "$scratch/b.rss")
read -r hc hw hmw <<<"$(idle_figures h)"
read -r bc bw bmw <<<"$(idle_figures b)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
diff_mb() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f MB", a - b }'; }
pct() { awk -v c="$1" -v s="$idle" 'BEGIN { printf "%.1f ms (%.3f%%)", c, c / (s * 10) }'; }

echo "Huelark start-up and idle benchmark: $runs starts each, Xvfb $DISPLAY, no window manager"
printf '%-30s %-22s %-22s %s\n' "" "Huelark" "bare Qt 6 window" "Huelark vs bare"
printf '%-30s %-22s %-22s %s\n' "exec -> mapped, median" \
  "$hm ms ($(range "$scratch/h.map"))" "$bm ms ($(range "$scratch/b.map"))" "$(ratio "$hm" "$bm")  (goal <= 1.30x)"
printf '%-30s %-22s %-22s %s\n' "exec -> painted, median" \
  "$hp ms ($(range "$scratch/h.paint"))" "$bp ms ($(range "$scratch/b.paint"))" "$(ratio "$hp" "$bp")"
printf '%-30s %-22s %-22s %s\n' "" "" "label-and-menu window" "Huelark vs label-and-menu"
printf '%-30s %-22s %-22s %s\n' "exec -> mapped, median" "" \
  "$lm ms ($(range "$scratch/l.map"))" "$(ratio "$hm" "$lm")  (goal <= 1.10x)"
printf '%-30s %-22s %-22s %s\n' "exec -> painted, median" "" \
  "$lp ms ($(range "$scratch/l.paint"))" "$(ratio "$hp" "$lp")  (goal <= 1.10x)"
hlp=$(median "$scratch/hl.paint")
printf '%-30s %-22s %-22s %s\n' "  with ten 4,000-char hints" "$hlp ms ($(range "$scratch/hl.paint"))" "" \
  "$(ratio "$hlp" "$lp")  (goal <= 1.10x)"
hc_=$(median "$scratch/h.cpu") lc=$(median "$scratch/l.cpu") hlc=$(median "$scratch/hl.cpu")
printf '%-30s %-22s %-22s %s\n' "CPU exec -> painted, median" "$hc_ ms ($(range "$scratch/h.cpu"))" \
  "$lc ms ($(range "$scratch/l.cpu"))" "$(ratio "$hc_" "$lc")"
printf '%-30s %-22s %-22s %s\n' "  with ten 4,000-char hints" "$hlc ms ($(range "$scratch/hl.cpu"))" "" \
  "$(ratio "$hlc" "$lc")"
if [ -n "$compare" ]; then
  cm=$(median "$scratch/c.map") cp_=$(median "$scratch/c.paint") clp=$(median "$scratch/cl.paint")
  printf '%-30s %s\n' "COMPARE" "$compare"
  printf '%-30s %-22s %-22s %s\n' "exec -> mapped, median" "$cm ms ($(range "$scratch/c.map"))" "" \
    "$(ratio "$cm" "$lm") the label-and-menu window"
  printf '%-30s %-22s %-22s %s\n' "exec -> painted, median" "$cp_ ms ($(range "$scratch/c.paint"))" "" \
    "$(ratio "$cp_" "$lp") the label-and-menu window; Huelark / COMPARE $(ratio "$hp" "$cp_")"
  printf '%-30s %-22s %-22s %s\n' "  with ten 4,000-char hints" "$clp ms ($(range "$scratch/cl.paint"))" "" \
    "$(ratio "$clp" "$lp") the label-and-menu window; Huelark / COMPARE $(ratio "$hlp" "$clp")"
  cc=$(median "$scratch/c.cpu") clc=$(median "$scratch/cl.cpu")
  printf '%-30s %-22s %-22s %s\n' "CPU exec -> painted, median" "$cc ms ($(range "$scratch/c.cpu"))" "" \
    "$(ratio "$cc" "$lc") the label-and-menu window; Huelark / COMPARE $(ratio "$hc_" "$cc")"
  printf '%-30s %-22s %-22s %s\n' "  with ten 4,000-char hints" "$clc ms ($(range "$scratch/cl.cpu"))" "" \
    "$(ratio "$clc" "$lc") the label-and-menu window; Huelark / COMPARE $(ratio "$hlc" "$clc")"
fi
printf '%-30s %-22s %-22s %s\n' "resident memory, idle" "$hr MB" "$br MB" "$(diff_mb "$hr" "$br")  (goal <= +10 MB)"
printf '%-30s %-22s %-22s\n' "CPU over ${idle} s idle" "$(pct "$hc")" "$(pct "$bc")"
printf '%-30s %-22s %-22s %s\n' "wake-ups over ${idle} s idle" "$hw (main thread $hmw)" "$bw (main thread $bmw)" \
  "(goal: only the tip timer, every 15 s)"
echo "wake-ups per thread: Huelark $(idle_threads h)| bare $(idle_threads b)"
