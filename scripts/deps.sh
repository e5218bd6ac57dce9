#!/usr/bin/env bash
# Installs the Debian packages Mirelto needs to build, run and test, but only those missing.
# Sourced by the run and test commands; safe to run again.
set -euo pipefail

mirelto_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev
  libglib2.0-dev  # GIO, for the desktop's settings over D-Bus (pango brings it too; the game links it itself)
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
  dbus-bin python3-dbus python3-gi  # a private session bus, its monitor and a fake screensaver
  pulseaudio pulseaudio-utils  # a sound server of a test's own: the game's stream as a mixer shows it, sinks removed and added
  # The desktop's accessibility settings: a private session bus, the settings portal with its GTK
  # back end, and the GNOME keys it reads, set by the tests through gsettings.
  dbus-daemon xdg-desktop-portal xdg-desktop-portal-gtk gsettings-desktop-schemas libglib2.0-bin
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
