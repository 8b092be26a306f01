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
  ctest --preset "$preset" -j "$jobs"
done
