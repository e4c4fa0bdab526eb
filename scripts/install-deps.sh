#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root or via sudo).
#   scripts/install-deps.sh                   install what is missing
#   scripts/install-deps.sh --build-packages  print what a build needs (the
#                                             Debian package's Build-Depends)
set -euo pipefail
# A build of the program (debian/control lists the same as Build-Depends;
# librsvg2-bin renders the menu icon).
BUILD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6sql6-sqlite
  libcurl4-openssl-dev libarchive-dev libssl-dev
  librsvg2-bin
)
if [ "${1:-}" = "--build-packages" ]; then
  echo "${BUILD_PACKAGES[*]}"
  exit 0
fi
PACKAGES=(
  "${BUILD_PACKAGES[@]}"
  xvfb xauth libarchive-tools clang-format ffmpeg
  python3-spyne
  nginx-light adb
  fdisk dosfstools ntfs-3g mtools dbus-daemon python3-dbusmock
  # media: the demo packages' EFI program, boot code, Windows image split, boot test
  grub-common grub-efi-amd64-bin syslinux syslinux-common wimtools qemu-system-x86 ovmf
  python3-dogtail python3-pyatspi at-spi2-core dbus-x11 gir1.2-gtk-3.0 sqlite3
  # the Debian package (scripts/package.sh, scripts/package-check.sh)
  debhelper lintian appstream desktop-file-utils
)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
