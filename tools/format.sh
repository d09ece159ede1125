#!/usr/bin/env bash
# Formats every C++ file of the tree in the house style (.clang-format);
# --check changes nothing and fails, naming the files, when one is not.
#   tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || tools/setup-debian.sh clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run --Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
