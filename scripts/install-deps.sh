#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing: those of scripts/packages.txt
# (building and running), and with --tests also those of packages-test.txt.
# The README commands and CI share this script, so the lists live in one place.
# Usage: install-deps.sh [--tests]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$here/packages.txt")
case "${1:-}" in
  "") ;;
  --tests) lists+=("$here/packages-test.txt") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Without root and without sudo nothing can be installed from here: say in
# one line what to run instead, and end before anything else is tried.
if [ ${#missing[@]} -gt 0 ] && [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
  echo "Missing Debian packages: ${missing[*]}. There is no sudo here: as root, run apt-get update && apt-get install --no-install-recommends ${missing[*]}; then run this again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The settings reader parses files users hand-edit or download: CI always
# takes Debian's current expat security update.
if [ "${CI:-}" = true ]; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --only-upgrade libexpat1 libexpat1-dev >/dev/null
fi
