#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run.sh as an ordinary user on a machine without sudo, with a
# package missing: one line that names the package and the apt-get command to
# run as root, status 1, and nothing built. Works on a copy of the scripts
# whose package list names a package that no machine has.
# Usage: check-deps-without-root.sh SOURCE_DIR
set -euo pipefail
source=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/tree" "$scratch/bin"
cp -r "$source/scripts" "$scratch/tree/"
missing=huelark-test-no-such-package
printf '# a package no machine has\n%s\n' "$missing" >"$scratch/tree/scripts/packages.txt"

# Only the tools the scripts need on the way, so that a sudo elsewhere on
# this machine is not found.
for tool in bash cat grep dirname id dpkg-query; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

status=0
"${as_user[@]}" env -i PATH="$scratch/bin" HOME=/nonexistent \
  "$scratch/bin/bash" "$scratch/tree/scripts/run.sh" >"$scratch/out" 2>"$scratch/err" || status=$?

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
[ "$status" -eq 1 ] || fail "status $status, expected 1"
[ ! -s "$scratch/out" ] || fail "standard output: $(cat "$scratch/out")"
[ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "expected one line on standard error, got: $(cat "$scratch/err")"
grep -q -F "apt-get install --no-install-recommends $missing" "$scratch/err" ||
  fail "the line does not give the apt-get command for $missing: $(cat "$scratch/err")"
[ ! -e "$scratch/tree/build" ] || fail "a build was started"
cat "$scratch/err"
if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "run.sh without root or sudo: one line, status 1"
