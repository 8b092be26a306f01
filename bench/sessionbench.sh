# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the benchmarks that start the program inside a Wayland session
# share outside it: the programs put into the session's work folder, and
# the figures summed up. Sourced after the session's own part of the
# script.

# sb_stage_programs WORK PROGRAM: copies PROGRAM, and COMPARE's binary
# where it is set, into WORK as huelark and compare, and prints the kinds
# the session starts in turn.
sb_stage_programs()
{
    cp "$2" "$1/huelark" || return 1
    if [ -n "${COMPARE:-}" ]; then
        cp "$(readlink -f "$COMPARE")" "$1/compare" || return 1
        echo "compare huelark"
    else
        echo huelark
    fi
}

# sb_program_of KIND PROGRAM: the binary that a kind started.
sb_program_of()
{
    if [ "$1" = compare ]; then readlink -f "$COMPARE"; else echo "$2"; fi
}

# sb_summary: the median and the range of the numbers on standard input.
sb_summary()
{
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { printf "no figures"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "median %7.1f ms  min %7.1f  max %7.1f  (n=%d)", m, v[1], v[NR], NR }'
}
