#!/usr/bin/env bash
# Installs the Debian packages Kestrelframe builds, runs and tests with; skips what is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n
  libjpeg62-turbo-dev libgif-dev libpng-dev libcurl4-openssl-dev libsodium-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick xdotool x11-utils xclip
  libimage-exiftool-perl libjpeg-turbo-progs poppler-utils
  libssl-dev openssl minisign desktop-file-utils appstream librsvg2-bin
  libglib2.0-bin gtk-update-icon-cache dpkg-dev lintian
  at-spi2-core dbus-daemon python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
