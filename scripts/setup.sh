#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need. Idempotent:
# apt-get runs only when something is missing.
set -euo pipefail

packages=(
  cmake g++ clang make pkg-config ccache
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
  libgl-dev libgl1-mesa-dri libglx-mesa0
  libsdl2-mixer-dev
  libmosquitto-dev mosquitto openssl
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool time
  desktop-file-utils appstream
  fonts-roboto-slab fonts-dejavu-core
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that numbers keep their point.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
