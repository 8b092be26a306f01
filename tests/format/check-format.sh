#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a tracked C or C++ file is not formatted by .clang-format.
set -euo pipefail
clang_format=${1:-clang-format}
files=$(git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null || find . -name '*.c' -o -name '*.cpp' -o -name '*.h')
echo "$files" | xargs "$clang_format" --dry-run --Werror
echo "formatted: $(echo "$files" | wc -l) files"
