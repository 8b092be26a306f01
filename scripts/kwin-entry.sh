#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kwin-entry.sh PROGRAM [ARGUMENTS...]: runs PROGRAM, a Huelark that is not
# the installed one (a build tree's, as scripts/run.sh starts it), so that
# KDE Plasma's KWin copies the screen for its Sniff without the mouse
# pointer, as it does for the installed program.
#
# KWin serves its screenshot service only to a program that a desktop entry
# names by its full path. On KDE Plasma (Wayland) this writes such an entry,
# hidden from menus, for PROGRAM's path into the user's own applications
# folder ($XDG_DATA_HOME/applications) for as long as PROGRAM runs, and
# removes it when PROGRAM ends, however it ends; an entry that a run killed
# with no chance to remove it left behind goes at the next run. KWin would
# serve whatever file lies at that path, so the entry is written only for a
# program that nobody but the user (and root) can replace: the user owns it,
# and no folder on its path lets anyone else put another file there.
# Elsewhere, or when the entry cannot be written, PROGRAM runs all the same.
# Exits with PROGRAM's status.
set -u
[ $# -ge 1 ] || {
    echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2
    exit 2
}
say() { printf 'kwin-entry.sh: %s\n' "$*" >&2; }

applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
prefix=io.github.huelark.Huelark.run-

# Whether nobody but the user and root can change what lies at the path $1:
# the file and every folder above it belong to one of them, and none of them
# is writable by anyone else (a folder only with its sticky bit, as /tmp).
only_ours()
{
    local path=$1 owner mode
    while :; do
        owner=$(stat -c %u -- "$path") && mode=$(stat -c %a -- "$path") || return 1
        [ "$owner" -eq "$(id -u)" ] || [ "$owner" -eq 0 ] || return 1
        if [ $((8#$mode & 8#022)) -ne 0 ]; then
            [ -d "$path" ] && [ $((8#$mode & 8#1000)) -ne 0 ] || return 1
        fi
        [ "$path" = / ] && return 0
        path=$(dirname -- "$path")
    done
}

# Removes the entries of runs that have ended: a run's entry names its
# process.
forget_ended_runs()
{
    local entry pid
    for entry in "$applications/$prefix"*.desktop; do
        [ -f "$entry" ] || continue
        pid=${entry##*"$prefix"}
        pid=${pid%.desktop}
        case "$pid" in '' | *[!0-9]*) continue ;; esac
        kill -0 "$pid" 2>/dev/null || rm -f -- "$entry"
    done
}

# KWin looks desktop entries up in KDE's service cache (KSycoca), which
# looks at the applications folders again only when asked more than 1.5 s
# after it last looked: until then a new entry is unknown, and one removed
# still known.
cache_settles() { sleep 1.6; }

program=$(readlink -f -- "$1") || program=""
shift
if [ -z "$program" ] || [ ! -f "$program" ] || [ ! -x "$program" ]; then
    say "no program to run: $program"
    exit 127
fi

entry=""
case ":${XDG_CURRENT_DESKTOP:-}:" in
*:KDE:*) kde=yes ;;
*) kde=no ;;
esac
if [ "$kde" = yes ] && [ "${XDG_SESSION_TYPE:-}" = wayland ]; then
    forget_ended_runs
    if [[ "$program" =~ [^A-Za-z0-9/._+,@-] ]]; then
        # Quotes, escapes and field codes of an Exec line are not worth the risk.
        say "not written: KWin's entry for $program, whose path has characters other than letters, digits and /._+,@-"
    elif ! only_ours "$program"; then
        say "not written: KWin's entry for $program, which someone other than you or root could replace"
    else
        entry="$applications/$prefix$$.desktop"
        # Ended before the program starts, the script takes the entry along.
        trap 'rm -f -- "$entry"; exit 130' INT
        trap 'rm -f -- "$entry"; exit 143' TERM
        trap 'rm -f -- "$entry"; exit 129' HUP
        if mkdir -p -- "$applications" && cat >"$entry" <<ENTRY; then
[Desktop Entry]
Type=Application
Name=Huelark (run from $(dirname -- "$program"))
Comment=Lets KDE Plasma copy the screen for this run of Huelark's Sniff; removed when it ends
Exec=$program
Terminal=false
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
ENTRY
            cache_settles
        else
            say "not written: KWin's entry $entry"
            rm -f -- "$entry"
            entry=""
            trap - INT TERM HUP
        fi
    fi
fi

# Without its own entry the program runs as it would anyway.
[ -n "$entry" ] || exec "$program" "$@"

# The program as a child, its input the terminal's; a terminal's Ctrl+C
# reaches it directly, other ends are passed on.
"$program" "$@" <&0 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM HUP
trap ':' INT
status=0
while kill -0 "$child" 2>/dev/null; do
    wait "$child"
    status=$?
done
rm -f -- "$entry"
exit "$status"
