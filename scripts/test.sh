#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Huelark and runs every test twice: a GCC debug build, then a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer that also
# replays the fuzz corpora. Installs the missing Debian packages of both
# package lists first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  # A failing test runs once more and fails only if it fails again: the
  # real-display tests drive real servers and compositors on a shared
  # machine, and Debian 12's Qt Wayland client can abort in a window's
  # teardown (a race on its frame callback, fixed in later Qt).
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
done
