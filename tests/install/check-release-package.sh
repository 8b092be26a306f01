#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package three times from the current commit, as
# packagers would, with SOURCE_DATE_EPOCH left to its default: in a clone with
# the build folder inside it, from the same clone into a folder outside it,
# and from a `git archive` source tarball (no git, fresh file times) into a
# third, differently named folder, each under another umask (022, 002,
# 077), as builders have them. The three packages must be identical byte
# for byte, the packaged program must pass hardening-check and carry no
# library search path, and lintian must find no hardening fault, no error
# and no warning in any of them. Uncommitted changes are not part of the commit and so not of this
# test.
# Usage: check-release-package.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1 version=$2

top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "$top" ] || [ "$(cd "$top" && pwd -P)" != "$(cd "$source" && pwd -P)" ]; then
  echo "SKIP: the source folder is not a git checkout, so it has no commit to build"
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

# build_package SOURCE BUILD UMASK: a release build of SOURCE in BUILD,
# packaged into BUILD/out, with that umask throughout.
build_package() {
  local src=$1 build=$2 mask=$3
  mkdir -p "$(dirname "$build")"
  (
    unset SOURCE_DATE_EPOCH
    umask "$mask"
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
      cmake --build "$build" -j "$(nproc)" --target huelark &&
      cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/out"
  ) >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
  [ -f "$build/out/$deb_name" ] || { echo "FAIL: no $deb_name in $build/out" >&2; exit 1; }
}

# Different depths and names, so no folder name can hide in the result.
clone=$scratch/a/huelark
git clone -q --no-checkout --shared "$source" "$clone"
git -C "$clone" -c advice.detachedHead=false checkout -q "$commit"
tarball=$scratch/t/huelark-$version
mkdir -p "$(dirname "$tarball")"
git -C "$source" archive --format=tar --prefix="huelark-$version/" "$commit" |
  tar -x -C "$(dirname "$tarball")"
# An unpacking that keeps no file times must not matter either.
find "$tarball" -exec touch {} +
[ ! -e "$tarball/.git" ] || fail "the source tarball holds a .git"

builds=("$clone/build" "$scratch/build-two/elsewhere" "$scratch/third-place/out")
masks=(022 002 077)
build_package "$clone" "${builds[0]}" "${masks[0]}"
build_package "$clone" "${builds[1]}" "${masks[1]}"
build_package "$tarball" "${builds[2]}" "${masks[2]}"
deb=${builds[0]}/out/$deb_name

for i in 1 2; do
  build=${builds[$i]}
  if cmp -s "$deb" "$build/out/$deb_name"; then
    echo "reproducible: ${build#"$scratch"/} (umask ${masks[$i]}) gives the same package as" \
      "${builds[0]#"$scratch"/} (umask ${masks[0]})"
  else
    fail "${build#"$scratch"/} and ${builds[0]#"$scratch"/} give different packages of $commit"
    for d in "${builds[0]}" "$build"; do
      rm -rf "$d/x" && mkdir -p "$d/x" && dpkg-deb -R "$d/out/$deb_name" "$d/x"
    done
    diff -r "${builds[0]}/x" "$build/x" >&2 || true
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$build/out/$deb_name") >&2 || true
  fi
done
echo "package of $commit: $(sha256sum <"$deb" | cut -c1-16)... ($(stat -c %s "$deb") bytes)"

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

# lintian on each package: no hardening tag, and nothing above info level.
for i in 0 1 2; do
  report=$scratch/lintian-${masks[$i]}
  lintian --info --display-info --tag-display-limit 0 "${builds[$i]}/out/$deb_name" >"$report" 2>&1 || true
  echo "lintian, umask ${masks[$i]}:"
  grep -v -E '^(N:|running with root privileges)' "$report" | grep -v '^$' || true
  if grep -q 'hardening-' "$report"; then
    fail "lintian reports hardening tags (umask ${masks[$i]}): $(grep 'hardening-' "$report")"
  fi
  if grep -qE '^[EW]: ' "$report"; then
    fail "lintian reports errors or warnings (umask ${masks[$i]}): $(grep -E '^[EW]: ' "$report")"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "release package: all checks passed"
