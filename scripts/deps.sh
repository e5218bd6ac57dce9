#!/usr/bin/env bash
# Installs the Debian packages Mirelto needs to build, run and test, but only those missing.
# Sourced by the run and test commands; safe to run again.
set -euo pipefail

mirelto_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev
  fonts-dejavu-core fonts-wqy-microhei
  file  # cpack tells the binaries by it, to list the libraries the package depends on
  libdecor-0-plugin-1-cairo  # the window's title bar under Wayland desktops that leave it to SDL
)
mirelto_test_packages=(
  lintian
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libx11-dev clang libclang-rt-14-dev
  desktop-file-utils appstream groff-base man-db file dpkg-dev
  openbox
  weston  # a Wayland compositor with a seat, on the tests' own Xvfb
  pulseaudio pulseaudio-utils  # a private sound server whose sinks a test removes and adds
)

mirelto_install() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
