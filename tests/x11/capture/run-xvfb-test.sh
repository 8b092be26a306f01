#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a private Xvfb of its own, in a scratch home.
# Usage: run-xvfb-test.sh PROGRAM [Xvfb options...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../../harness/shell/xserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../harness/shell/xserver.sh"
program=$1
shift
scratch=$(mktemp -d)
cleanup() {
    xs_stop_server
    rm -rf "$scratch"
}
trap cleanup EXIT
xs_make_home "$scratch"
xs_start_xvfb "$scratch" 640x480 "$@" || { cat "$scratch/xvfb.log" >&2; exit 1; }
(
    xs_use_home "$scratch"
    exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program"
)
