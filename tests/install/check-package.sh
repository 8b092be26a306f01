#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build with CPack, checks its
# control data and file list, then extracts it into a scratch folder and starts
# the extracted program the way the desktop menu does: through the desktop
# entry, with a scratch home, under a private Xvfb. The program must open its
# window in the home folder, show the installed icon, and write huelark.cfg
# there when it is closed with File > Quit. Nothing is installed on this machine.
# Usage: check-package.sh BUILD_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1 version=$2
app_id=io.github.huelark.Huelark

scratch=$(mktemp -d)
app_pid=""
# shellcheck source-path=SCRIPTDIR source=../../harness/shell/xserver.sh
. "$here/../../harness/shell/xserver.sh"
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" || true; fi
  xs_stop_server
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# -- build the package; its staging tree stays in the scratch folder. The
# tightest umask a builder may have must not reach the package's modes.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out") \
  >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$scratch/out/huelark_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); made: $(ls "$scratch/out")" >&2; exit 1; }

# -- control data
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = huelark ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "The Huelark developers <huelark@users.noreply.github.com>" ] ||
  fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
# One spelling, the window's, and the code forms as a web developer writes them.
! field Description | grep -qiE 'colour|TColor' ||
  fail "the Description says 'colour' or 'TColor': $(field Description)"
field Description | grep -qF "\$BBGGRR" || fail "the Description does not name \$BBGGRR: $(field Description)"
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libexpat1 libqt6widgets6; do
  grep -qx "$lib" <<<"$depends" || fail "Depends lacks $lib: $(field Depends)"
done
# The web links open through xdg-open; the documented shortcut needs one of
# the two clipboard tools.
field Recommends | tr ',' '\n' | sed 's/^ *//' | grep -qx xdg-utils ||
  fail "Recommends lacks xdg-utils: $(field Recommends)"
[ "$(field Suggests)" = "wl-clipboard | xclip" ] || fail "Suggests is '$(field Suggests)'"

# -- modes as dh_fixperms leaves them: folders and programs 0755, every
# other file 0644, owned by root
dpkg-deb -c "$deb" | awk '{ print $1, $2, $NF }' >"$scratch/modes"
odd=$(awk '{ name = $3; sub(/^\./, "", name)
  want = ($1 ~ /^d/) ? "drwxr-xr-x" : (name ~ /^\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"
  if ($1 != want || $2 != "root/root") print $1, $2, name }' "$scratch/modes")
[ -z "$odd" ] || fail "modes unlike dh_fixperms's in the package: $(tr '\n' ';' <<<"$odd")"
# and the archive's own members 0644, as dpkg-deb writes them
members=$(ar tv "$deb" | awk '$1 != "rw-r--r--" { print $1, $NF }')
[ -z "$members" ] || fail "archive members not 0644: $(tr '\n' ';' <<<"$members")"

# -- file list: everything under /usr, the files the desktop needs among them
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$scratch/files"
for path in /usr/bin/huelark \
  "/usr/share/applications/$app_id.desktop" \
  "/usr/share/applications/$app_id.kwin.desktop" \
  "/usr/share/metainfo/$app_id.metainfo.xml" \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,128x128}/apps/$app_id.png \
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  /usr/share/man/man1/huelark.1.gz \
  /usr/share/doc/huelark/copyright \
  /usr/share/doc/huelark/changelog.gz; do
  grep -qx "$path" "$scratch/files" || fail "the package lacks $path"
done
if grep -v -E '^/usr(/|$)' "$scratch/files" | grep -q . || grep -q '^/usr/local' "$scratch/files"; then
  fail "the package has files outside /usr: $(grep -v -E '^/usr(/|$)' "$scratch/files" | tr '\n' ' ')"
fi

# -- extract it; Debian's own files must be in order
root=$scratch/root home=$scratch/home elsewhere=$scratch/elsewhere
mkdir -p "$root" "$elsewhere"
xs_make_home "$scratch"
dpkg-deb -x "$deb" "$root"
# KWin lets the program take screenshots only through an entry that names
# it where the package puts it.
grep -qx 'Exec=/usr/bin/huelark' "$root/usr/share/applications/$app_id.kwin.desktop" ||
  fail "the packaged KWin entry does not start /usr/bin/huelark"
if ! zcat "$root/usr/share/man/man1/huelark.1.gz" | groff -man -Tutf8 -ww -z 2>"$scratch/page.err" ||
  [ -s "$scratch/page.err" ]; then
  fail "the packaged manual page does not render cleanly: $(cat "$scratch/page.err")"
fi
if ! grep -q '^License: Expat$' "$root/usr/share/doc/huelark/copyright" ||
  ! grep -q '^ Permission is hereby granted' "$root/usr/share/doc/huelark/copyright"; then
  fail "the copyright file lacks the licence"
fi
zcat "$root/usr/share/doc/huelark/changelog.gz" | head -n1 | grep -qF "huelark ($version) " ||
  fail "the changelog does not start with release $version"

# -- start it through its desktop entry
xs_start_xvfb "$scratch" 1024x768 || { cat "$scratch/xvfb.log" >&2; exit 1; }

# The launcher starts from an unrelated folder; the entry starts the
# program there, and its settings still go to the configuration folder.
# The system's hicolor index.theme comes after the package's own icons. A bus
# address that leads nowhere keeps GLib from starting a session bus.
(cd "$elsewhere" && xs_use_home "$scratch" && env -u LD_LIBRARY_PATH \
  XDG_DATA_DIRS="$root/usr/share:/usr/share" PATH="$root/usr/bin:$PATH" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" GSETTINGS_BACKEND=memory \
  QT_QPA_PLATFORM=xcb \
  gio launch "$root/usr/share/applications/$app_id.desktop") >"$scratch/launch.log" 2>&1 ||
  { cat "$scratch/launch.log" >&2; exit 1; }

win=$(timeout 20 xdotool search --sync --name '^Huelark 2\.1$' 2>/dev/null | head -n1) || true
if [ -z "$win" ]; then
  echo "FAIL: no window 'Huelark 2.1' within 20 s" >&2
  cat "$scratch/launch.log" >&2
  exit 1
fi
app_pid=$(xdotool getwindowpid "$win")
[ "$(readlink "/proc/$app_pid/exe")" = "$root/usr/bin/huelark" ] ||
  fail "the window belongs to $(readlink "/proc/$app_pid/exe"), not the extracted program"
[ "$(readlink "/proc/$app_pid/cwd")" = "$elsewhere" ] ||
  fail "the program runs in $(readlink "/proc/$app_pid/cwd"), not the launcher's folder"

# The built-in icon has 16 and 48 pixel images only; the installed theme also
# has 32 and 128, so those sizes in _NET_WM_ICON show the theme icon is used.
sizes=$(xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
  awk '{ v[n++] = $1 } END { p = 0; while (p + 1 < n) { print v[p] "x" v[p+1]; p += 2 + v[p] * v[p+1] } }' |
  sort -u | tr '\n' ' ')
for size in 16x16 32x32 48x48 128x128; do
  grep -qw "$size" <<<"$sizes" || fail "the window icon has no $size image (has: $sizes)"
done

# File > Quit from the keyboard, as a user would.
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers q
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "the program did not quit after File > Quit"
fi
app_pid=""

settings=$home/.config/huelark/huelark.cfg
if [ -f "$settings" ]; then
  grep -q '<CONFIG>' "$settings" || fail "$settings is not a settings file"
else
  fail "no $settings after closing"
fi
[ ! -e "$elsewhere/huelark.cfg" ] || fail "huelark.cfg was written in the launcher's folder"
[ ! -e "$home/huelark.cfg" ] || fail "huelark.cfg was written in the home folder"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package: all checks passed"
