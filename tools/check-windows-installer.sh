#!/usr/bin/env bash
# Tries out the Windows installer (cpack --preset mingw) in a Wine prefix of
# its own: installs it silently, compares the installed velmaris-cli's
# protocol with the Linux program's (build/), starts the installed window
# program on the real Windows platform under Xvfb, uninstalls and checks
# that nothing is left, the file type entries of this installation included.
set -euo pipefail
cd "$(dirname "$0")/.."
# One X server for the whole Wine session: Wine's desktop process starts with it.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi

# The program's name, file type and extension, as the build was configured.
# shellcheck source=/dev/null
. build-mingw/generated/program_identity.sh
file_type=$VELMARIS_COMPANY
extension=.$VELMARIS_DOCUMENT_EXTENSION
installer=$(ls build-mingw/packages/"$VELMARIS_PROGRAM_NAME"-*-win64.exe)
export WINEPREFIX="$PWD/build-mingw/wine-install" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d" LC_ALL=C.UTF-8
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
{ wineserver -p60 || true; wine wineboot; } </dev/null >/dev/null 2>&1
fail() { echo "check-windows-installer: $*" >&2; exit 1; }
windows_dir() { winepath -u "$(wine cmd /c echo "$1" | tr -d '\r"')"; }

wine "$installer" /S
target=$(windows_dir "%LOCALAPPDATA%\\Programs\\$VELMARIS_PROGRAM_NAME")
shortcut=$(windows_dir "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\$VELMARIS_PROGRAM_NAME.lnk")
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$VELMARIS_PROGRAM_NAME"
[ -f "$target/bin/velmaris.exe" ] && [ -f "$target/bin/velmaris-cli.exe" ] && [ -f "$target/bin/velmaris_print.dll" ] || fail "programs not installed in $target"
[ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
wine reg query "$uninstall_key" >/dev/null ||
    fail "no uninstall entry for the user"

document=tests/data/cli/WorkedExample.kvl
expected=$(build/cli/velmaris-cli "$document" --periods 2,5,0,0)
actual=$(wine "$target/bin/velmaris-cli.exe" "$document" --periods 2,5,0,0 | tr -d '\r')
[ -n "$expected" ] && [ "$expected" = "$actual" ] ||
    fail "the installed velmaris-cli's protocol differs from the Linux one:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"

timeout 120 wine "$target/bin/velmaris.exe" --quit-when-idle || fail "the installed velmaris.exe did not start and close"

# File type entries as the program makes them for this installation; the
# uninstaller takes them away.
program=$(wine winepath -w "$target/bin/velmaris.exe" | tr -d '\r')
wine reg add "HKCU\\Software\\Classes\\$extension" /ve /d "$file_type" /f >/dev/null
wine reg add "HKCU\\Software\\Classes\\$file_type\\Shell\\Open\\Command" /ve /d "\"$program\" \"%1\"" /f >/dev/null

wine "$target/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself; wait for it to finish.
for _ in $(seq 60); do [ -e "$target" ] || break; sleep 1; done
[ ! -e "$target" ] || fail "the install folder is left: $(find "$target")"
[ ! -e "$shortcut" ] || fail "the Start menu entry is left"
for key in "HKCU\\Software\\Classes\\$extension" "HKCU\\Software\\Classes\\$file_type" "$uninstall_key"; do
    if wine reg query "$key" >/dev/null 2>&1; then fail "registry key left: $key"; fi
done
echo "check-windows-installer: installed, ran and uninstalled cleanly"
