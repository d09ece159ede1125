#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's own
# sources (not the tests), from the compile commands of ./build; any finding
# fails the run.
#   tools/tidy.sh [FILE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-tidy >/dev/null || tools/setup-debian.sh clang-tidy
cmake --preset default -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build --preset default >/dev/null # the generated headers the sources include
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    mapfile -t files < <(git ls-files 'app/*.cpp' 'cli/*.cpp' 'core/*.cpp' 'fileio/*.cpp' 'settings/*.cpp' \
        'settings/registry/*.cpp' 'ui/*.cpp' | grep -v -e '_win32\.cpp$' -e '^cli/console_posix\.cpp$')
fi
printf '%s\n' "${files[@]}" | xargs -P 2 -n 4 clang-tidy -p build --quiet
