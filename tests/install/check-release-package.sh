#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice from the current commit, as a packager
# would: a release build in two unrelated folders, with SOURCE_DATE_EPOCH
# left to its default. The two packages must be identical byte for byte, the
# packaged program must pass hardening-check and carry no library search path,
# and lintian must find no hardening fault in the package. Uncommitted changes
# are not part of the commit and so not of this test.
# Usage: check-release-package.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1 version=$2

top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "$top" ] || [ "$(cd "$top" && pwd -P)" != "$(cd "$source" && pwd -P)" ]; then
  echo "SKIP: the source folder is not a git checkout, so it has no commit to build twice"
  exit 77
fi
commit=$(git -C "$source" rev-parse HEAD)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
deb_name=huelark_${version}_$(dpkg --print-architecture).deb

# build_package DIR: a checkout of the commit in DIR, built and packaged there.
build_package() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-checkout --shared "$source" "$dir"
  git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
  (
    unset SOURCE_DATE_EPOCH
    cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
      cmake --build "$dir/build" -j "$(nproc)" --target huelark &&
      cpack --config "$dir/build/CPackConfig.cmake" -G DEB -B "$dir/out"
  ) >"$dir.log" 2>&1 || { tail -n 40 "$dir.log" >&2; exit 1; }
  [ -f "$dir/out/$deb_name" ] || { echo "FAIL: no $deb_name in $dir/out" >&2; exit 1; }
}

# Different depths and names, so no folder name can hide in the result.
first=$scratch/a/huelark
second=$scratch/build-two/elsewhere/src
build_package "$first"
build_package "$second"
deb=$first/out/$deb_name

if cmp -s "$deb" "$second/out/$deb_name"; then
  echo "reproducible: two builds of $commit give $(sha256sum <"$deb" | cut -c1-16)... ($(stat -c %s "$deb") bytes)"
else
  fail "two builds of $commit give different packages"
  for d in "$first" "$second"; do
    mkdir -p "$d/x" && dpkg-deb -R "$d/out/$deb_name" "$d/x"
  done
  diff -r "$first/x" "$second/x" >&2 || true
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$second/out/$deb_name") >&2 || true
fi

# The packaged program: hardened, and no RUNPATH.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/huelark
# Debian 12's C start files (Scrt1.o, crti.o) carry no control-flow
# marking, and the linker marks a program only when every part is marked, so
# no program built on Debian 12 passes that one check; the code itself is
# built with -fcf-protection all the same.
if ! hardening-check --nocfprotection "$program" >"$scratch/hardening" 2>&1; then
  fail "hardening-check: $(cat "$scratch/hardening")"
fi
cat "$scratch/hardening"
if readelf -d "$program" | grep -qE '\((RUNPATH|RPATH)\)'; then
  fail "the packaged program has a library search path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
fi

# lintian: no hardening tag, and nothing above info level.
lintian --info --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || true
grep -v -E '^(N:|running with root privileges)' "$scratch/lintian" | grep -v '^$' || true
if grep -q 'hardening-' "$scratch/lintian"; then
  fail "lintian reports hardening tags: $(grep 'hardening-' "$scratch/lintian")"
fi
if grep -qE '^[EW]: ' "$scratch/lintian"; then
  fail "lintian reports errors or warnings: $(grep -E '^[EW]: ' "$scratch/lintian")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "release package: all checks passed"
