#!/bin/sh
# SPDX-License-Identifier: MIT
# The time that dates what the build makes, the first of:
# - SOURCE_DATE_EPOCH when the caller sets it (as Debian's package tools do);
# - the commit time that `git archive` wrote into cmake/archive-commit-time,
#   in a source tarball (a checkout holds the placeholder instead), so that a
#   tarball builds the same bytes as its commit, with or without git, and
#   whatever the unpacking did to file times;
# - the last commit's time when the source folder is a git checkout of its own.
# With a command, runs it with SOURCE_DATE_EPOCH exported (Qt's resource
# compiler and CPack read it); without, prints it (empty when there is none).
# Usage: source-date-epoch.sh SOURCE_DIR [COMMAND ARGS...]
set -eu
source_dir=$1
shift
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  archived=$(cat "$source_dir/cmake/archive-commit-time" 2>/dev/null || true)
  case $archived in
    "" | *[!0-9]*) ;;
    *) SOURCE_DATE_EPOCH=$archived ;;
  esac
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  # Only the project's own repository counts, not one it was unpacked into.
  top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$source_dir" && pwd -P)" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
  fi
fi
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  export SOURCE_DATE_EPOCH
fi
if [ $# -eq 0 ]; then
  echo "${SOURCE_DATE_EPOCH:-}"
else
  exec "$@"
fi
