#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Huelark (installing the missing packages of scripts/packages.txt
# first, not those the tests need) and starts it. Its settings are the
# user's own, in $XDG_CONFIG_HOME/huelark, wherever it is started from. On
# KDE Plasma it runs through kwin-entry.sh, with the entry for KWin's copy of
# the screen without the pointer for as long as it runs.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
(cd "$top" && cmake --preset release >/dev/null &&
  cmake --build --preset release -j "$(nproc)" --target huelark)
exec "$top/scripts/kwin-entry.sh" "$top/build/release/app/huelark" "$@"
