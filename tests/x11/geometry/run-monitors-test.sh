# SPDX-License-Identifier: MIT
# Runs the device geometry test on a private Xorg with the dummy driver,
# large enough for its ten monitors, at the scale given.
# Usage: run-monitors-test.sh TEST_PROGRAM SCALE
source "$(dirname "${BASH_SOURCE[0]}")/../harness.sh"

PROGRAM=${1:?usage: $0 TEST_PROGRAM SCALE}
SCALE=${2:?usage: $0 TEST_PROGRAM SCALE}
# shellcheck disable=SC2034  # read by the harness
HX_TEST_NAME="tst_devicegeometry_$SCALE"
hx_start_xorg_dummy 8726 3840
# The dummy's own output is no monitor of the test.
timeout 5 xrandr --output DUMMY0 --off 2>/dev/null
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$SCALE "$PROGRAM" || hx_fail "the geometry test failed at $SCALE"
hx_pass
