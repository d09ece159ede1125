#!/usr/bin/env bash
# Checks of what the package installs for the desktop. Exit 77: the tool the
# check needs is not installed here.
#   desktop_files.sh mime PACKAGE.xml TYPE GLOB   the MIME package builds into a database
#   desktop_files.sh install BUILD_DIR LIST       the installed files are those in LIST
set -euo pipefail

need() {
    command -v "$1" >/dev/null || { echo "skipped: $1 is not installed"; exit 77; }
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case "$1" in
mime)
    need update-mime-database
    package=$2 type=$3 glob=$4
    mkdir -p "$scratch/mime/packages"
    cp "$package" "$scratch/mime/packages/"
    # The tool reports a broken package on stderr but still exits 0.
    XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" 2>"$scratch/errors"
    if [ -s "$scratch/errors" ]; then cat "$scratch/errors"; exit 1; fi
    test -f "$scratch/mime/$type.xml" || { echo "no $type in the database"; exit 1; }
    grep -Fqx "50:$type:$glob" "$scratch/mime/globs2" || { echo "no glob $glob"; cat "$scratch/mime/globs2"; exit 1; }
    grep -Fqx "$type application/xml" "$scratch/mime/subclasses" || { echo "not a kind of XML"; exit 1; }
    grep -q "definition_object" "$scratch/mime/magic" || { echo "no content rule"; exit 1; }
    ;;
install)
    build=$2 expected=$3
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    (cd "$scratch/prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/installed"
    diff -u "$expected" "$scratch/installed"
    # The installed program runs from its place.
    QT_QPA_PLATFORM= XDG_CONFIG_HOME="$scratch/config" "$scratch/prefix/bin/velmaris-cli" --help | grep -q "Использование: velmaris-cli"
    ;;
*)
    echo "unknown check $1"
    exit 2
    ;;
esac
