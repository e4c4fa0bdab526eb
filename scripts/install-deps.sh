#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root or via sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6sql6-sqlite
  libcurl4-openssl-dev libarchive-dev libssl-dev
  xvfb xauth libarchive-tools clang-format ffmpeg
  python3-spyne
  nginx-light adb
  fdisk dosfstools ntfs-3g mtools dbus-daemon python3-dbusmock
  python3-dogtail python3-pyatspi at-spi2-core dbus-x11 gir1.2-gtk-3.0 sqlite3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
