#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests into ./build-mingw with
# MinGW-w64 and the prebuilt Qt for Windows, which is unpacked into that
# folder once. The archive: $VELMARIS_QT_MINGW_ARCHIVE, else the shared
# folder beside the repository (../shared/qt6-mingw/, or one level higher).
# Arguments go to the configuration (-DNAME=VALUE).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh g++-mingw-w64-x86-64-posix qt6-base-dev-tools wine nsis xvfb xauth

qt=build-mingw/qt-6.4.2-mingw-w64
if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    archive=${VELMARIS_QT_MINGW_ARCHIVE:-}
    if [ -z "$archive" ]; then
        for dir in .. ../..; do
            candidate=$dir/shared/qt6-mingw/qt-6.4.2-mingw-w64-x86_64.tar.xz
            if [ -f "$candidate" ]; then archive=$candidate; break; fi
        done
    fi
    if [ -z "$archive" ] || [ ! -f "$archive" ]; then
        echo "Qt for Windows (qt-6.4.2-mingw-w64-x86_64.tar.xz) not found; set VELMARIS_QT_MINGW_ARCHIVE" >&2
        exit 1
    fi
    mkdir -p build-mingw
    tar -xJf "$archive" -C build-mingw
fi

cmake --preset mingw "$@"
cmake --build --preset mingw
