#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/kwin-entry.sh, without KWin: on a KDE Plasma Wayland session the
# program it runs finds its own entry in the user's applications folder,
# hidden and naming its path, and the entry is gone after the run, however
# the run ends; an ended run's entry goes, a running one's stays; no entry
# for a program in a folder that others may write to, for a path an Exec
# line would have to quote, or on another desktop; the program's status is
# the script's. Works in a scratch home.
# Usage: check-kwin-entry.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/kwin-entry.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
applications=$XDG_DATA_HOME/applications
mkdir -p "$HOME" "$scratch/build"
failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A program that writes the entries it finds, the Exec and NoDisplay lines
# of each, into the file $1 and exits with the status $2 (or sleeps on when
# $2 is "wait").
make_program()
{
    cat >"$1" <<'PROGRAM'
#!/usr/bin/env bash
out=$1
for entry in "$XDG_DATA_HOME"/applications/io.github.huelark.Huelark.run-*.desktop; do
    [ -f "$entry" ] || continue
    grep -E '^(Exec|NoDisplay|X-KDE-DBUS-Restricted-Interfaces)=' "$entry"
done >"$out"
[ "$2" = wait ] && exec sleep 60
exit "$2"
PROGRAM
    chmod 755 "$1"
}

program=$scratch/build/huelark
make_program "$program"
expected="Exec=$program
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2"

# An ended run's entry (a process id that cannot be running) and a running
# one's (this script's).
mkdir -p "$applications"
echo '[Desktop Entry]' >"$applications/io.github.huelark.Huelark.run-999999999.desktop"
echo '[Desktop Entry]' >"$applications/io.github.huelark.Huelark.run-$$.desktop"
bash "$script" "$program" "$scratch/seen" 3
status=$?
[ "$status" -eq 3 ] || fail "the script's status is $status, the program's 3"
[ -e "$applications/io.github.huelark.Huelark.run-999999999.desktop" ] &&
    fail "an ended run's entry stayed"
[ -e "$applications/io.github.huelark.Huelark.run-$$.desktop" ] ||
    fail "a running run's entry went"
rm -f "$applications/io.github.huelark.Huelark.run-$$.desktop"
[ "$(cat "$scratch/seen")" = "$expected" ] ||
    fail "the program found: $(cat "$scratch/seen")"
left=$(ls "$applications")
[ -z "$left" ] || fail "left after the run: $left"

# Ended from outside: the entry goes with the program.
rm -f "$scratch/seen"
bash "$script" "$program" "$scratch/seen" wait &
runner=$!
for _ in $(seq 1 100); do
    [ -s "$scratch/seen" ] && [ -n "$(ls "$applications")" ] && pgrep -P "$runner" >/dev/null && break
    sleep 0.1
done
kill -TERM "$runner"
wait "$runner"
status=$?
[ "$status" -eq 143 ] || fail "ended by TERM, the script's status is $status"
left=$(ls "$applications")
[ -z "$left" ] || fail "left after a run ended by TERM: $left"
rm -f "$scratch/seen"

# Ended while it waits for KWin's cache, before the program starts.
bash "$script" "$program" "$scratch/seen" 0 &
runner=$!
for _ in $(seq 1 100); do
    [ -n "$(ls "$applications")" ] && break
    sleep 0.05
done
kill -TERM "$runner"
wait "$runner"
left=$(ls "$applications")
[ -z "$left" ] || fail "left after a run ended before the program started: $left"
[ -e "$scratch/seen" ] && fail "the program started after the script was ended"

# No entry: a folder anyone may write to, a path with a space, or another
# desktop; the program runs all the same.
mkdir -m 777 "$scratch/open" "$scratch/with space"
chmod 777 "$scratch/open"
make_program "$scratch/open/huelark"
make_program "$scratch/with space/huelark"
chmod 755 "$scratch/with space"
for case in "open" "space" "desktop"; do
    path=$scratch/build/huelark
    desktop=KDE
    case "$case" in
    open) path=$scratch/open/huelark ;;
    space) path="$scratch/with space/huelark" ;;
    desktop) desktop=GNOME ;;
    esac
    XDG_CURRENT_DESKTOP=$desktop bash "$script" "$path" "$scratch/seen" 0 2>"$scratch/said"
    status=$?
    [ "$status" -eq 0 ] || fail "$case: the script's status is $status"
    if [ ! -f "$scratch/seen" ] || [ -s "$scratch/seen" ]; then
        fail "$case: the program did not run, or found an entry"
    fi
    if [ "$case" != desktop ]; then
        grep -q 'not written' "$scratch/said" || fail "$case: nothing said: $(cat "$scratch/said")"
    fi
    rm -f "$scratch/seen"
done

[ "$failures" -eq 0 ] && echo "kwin-entry.sh: every case passed"
[ "$failures" -eq 0 ]
