#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Huelark (installing the missing packages of scripts/packages.txt
# first, not those the tests need) and starts it.
# The settings file huelark.cfg is read from and written to the folder the
# program is started in.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
(cd "$top" && cmake --preset release >/dev/null &&
  cmake --build --preset release -j "$(nproc)" --target huelark)
exec "$top/build/release/app/huelark" "$@"
