#!/usr/bin/env bash
# Installs what building and testing Velmaris needs on Debian 12.
set -euo pipefail
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev fonts-dejavu-core
    # the desktop's tools that the file type registration runs and its tests check with,
    # the validators of the desktop files, and what the .deb is made and run with
    xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils appstream dpkg-dev qt6-qpa-plugins
    "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
