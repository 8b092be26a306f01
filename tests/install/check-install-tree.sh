#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a configured build into a scratch prefix and checks the tree a
# desktop expects: every file in its place and nothing else, the desktop entry
# and the AppStream metainfo passing their validators, the manual page
# rendering without warnings, and each icon of the size its folder names.
# Usage: check-install-tree.sh BUILD_DIR SOURCE_DIR VERSION DESCRIPTION
set -euo pipefail
build=$1 source=$2 version=$3 description=$4
app_id=io.github.huelark.Huelark

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; exit 1; }

# The whole tree, so a file that lands in the wrong folder is caught too.
expected=$(sort <<LIST
bin/huelark
share/applications/$app_id.desktop
share/applications/$app_id.kwin.desktop
share/doc/huelark/LICENSE
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/16x16/apps/$app_id.png
share/icons/hicolor/32x32/apps/$app_id.png
share/icons/hicolor/48x48/apps/$app_id.png
share/icons/hicolor/scalable/apps/$app_id.svg
share/man/man1/huelark.1
share/metainfo/$app_id.metainfo.xml
LIST
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
  fail "installed files differ from the expected tree:"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

if ! [ -x "$prefix/bin/huelark" ] || ! file -b "$prefix/bin/huelark" | grep -q '^ELF'; then
  fail "bin/huelark is not an executable program"
fi
cmp -s "$source/LICENSE" "$prefix/share/doc/huelark/LICENSE" ||
  fail "the installed licence is not the project's LICENSE"

# An installed program finds its libraries where the system keeps them.
if readelf -d "$prefix/bin/huelark" | grep -qE '\((RUNPATH|RPATH)\)'; then
  fail "bin/huelark has a library search path: $(readelf -d "$prefix/bin/huelark" | grep -E 'R(UN)?PATH')"
fi

# Desktop entry: no errors, warnings or hints (two main categories, for one,
# would list the program twice in some menus).
desktop=$prefix/share/applications/$app_id.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = Huelark ] || fail "desktop entry Name is '$(entry Name)'"
[ "$(entry Comment)" = "$description" ] ||
  fail "desktop entry Comment '$(entry Comment)' is not the program's description '$description'"
[ "$(entry Icon)" = "$app_id" ] || fail "desktop entry Icon is '$(entry Icon)'"
[ "$(entry TryExec)" = huelark ] || fail "desktop entry TryExec is '$(entry TryExec)'"
# Started directly: the settings do not depend on the folder it starts in.
[ "$(entry Exec)" = huelark ] || fail "desktop entry Exec '$(entry Exec)' is not huelark"
[ "$(entry Categories)" = "Graphics;" ] ||
  fail "desktop entry Categories is '$(entry Categories)', not the one main category Graphics"
for keyword in "color picker" "colour picker" eyedropper palette; do
  entry Keywords | tr ';' '\n' | grep -qx "$keyword" ||
    fail "desktop entry lacks the keyword '$keyword'"
done
# The texts a desktop shows spell "color" as the window does; "colour" is
# only a search word.
shown=$(grep -E '^(Name|GenericName|Comment)=' "$desktop")
! grep -qi colour <<<"$shown" || fail "the desktop entry shows 'colour': $shown"

# The hidden entry through which KWin lets the program take screenshots: KWin
# matches its Exec against the calling program's path, whole, so it must be
# the installed program's absolute path and nothing more.
kwin_entry=$prefix/share/applications/$app_id.kwin.desktop
if ! out=$(desktop-file-validate "$kwin_entry" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate of the KWin entry: $out"
fi
kwin() { sed -n "s/^$1=//p" "$kwin_entry"; }
[ "$(kwin Exec)" = "$prefix/bin/huelark" ] ||
  fail "the KWin entry's Exec '$(kwin Exec)' is not the installed $prefix/bin/huelark"
[ "$(kwin NoDisplay)" = true ] || fail "the KWin entry shows in menus (NoDisplay '$(kwin NoDisplay)')"
[ "$(kwin X-KDE-DBUS-Restricted-Interfaces)" = org.kde.KWin.ScreenShot2 ] ||
  fail "the KWin entry asks for '$(kwin X-KDE-DBUS-Restricted-Interfaces)', not org.kde.KWin.ScreenShot2"

# AppStream metainfo: exit status and no error or warning lines.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if ! out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
  fail "appstreamcli validate: $out"
elif grep -qE '^(E|W):' <<<"$out"; then
  fail "appstreamcli validate warns: $out"
fi
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
grep -q "<summary>$description</summary>" "$metainfo" ||
  fail "metainfo summary is not the program's description"
shown=$(grep -v '<keyword>' "$metainfo")
! grep -qiE 'colour|TColor' <<<"$shown" || fail "the metainfo shows 'colour' or 'TColor': $(grep -iE 'colour|TColor' <<<"$shown")"
# The first release listed is the newest, and it must be this version.
newest=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n1 | sed 's/.*version="//; s/"$//')
[ "$newest" = "$version" ] ||
  fail "metainfo's newest release is '$newest', the program is $version"
grep -q '<image>https://' "$metainfo" || fail "metainfo has no https screenshot"

# Manual page: renders with no warning and says where the settings live.
page=$prefix/share/man/man1/huelark.1
if ! groff -man -Tutf8 -P-cbou -ww "$page" >"$scratch/page.txt" 2>"$scratch/page.err" ||
  [ -s "$scratch/page.err" ]; then
  fail "the manual page renders with warnings: $(cat "$scratch/page.err")"
fi
grep -q 'huelark.cfg' "$scratch/page.txt" || fail "the manual page does not name huelark.cfg"
grep -q "Huelark $version" "$scratch/page.txt" || fail "the manual page does not name version $version"

# Icons: each PNG is the size of its folder; the SVG is an SVG.
for size in 16 32 48 128; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  got=$(identify -format '%m %wx%h' "$png" 2>&1) || true
  [ "$got" = "PNG ${size}x${size}" ] || fail "$(basename "$(dirname "$(dirname "$png")")") icon is '$got'"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$app_id.svg
grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "the scalable icon is not an SVG"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree: all checks passed"
