#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Idempotent: quiet and
# quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang iproute2
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-odbc
  libgl-dev qt6-qpa-plugins
  # Qt's own texts (buttons, dialogs, menus) in Chinese
  qt6-translations-l10n
  # libraries the station and the tool link against
  libsodium-dev libpcre2-dev libjpeg-dev libespeak-ng-dev espeak-ng libxlsxwriter-dev
  libsqlite3-dev sqlite3 unixodbc-dev unixodbc tdsodbc freetds-bin libsqliteodbc
  # real peers used by the tests
  snmpsim snmp snmpd libsnmp-dev libsnmp-base socat python3-gammu python3-openpyxl poppler-utils
  erlang-snmp smitools libcap2-bin xvfb snmptrapd
  # the station shown by hand under an X server: window manager and keyboard
  openbox xdotool
  # the history benchmark times a window's unmap on its own X connection
  libxcb1-dev
  # the live checks time a running window's repaint after keys sent through XTest
  libxcb-xtest0-dev libxcb-damage0-dev
  # Chinese glyphs; DejaVu for the signs WenQuanYi maps to empty glyphs ("℃"
  # draws blank) and those it lacks ("▾")
  fonts-wqy-microhei fonts-dejavu-core
  # tests: a desktop's usual fonts, which must change nothing in the windows
  fonts-droid-fallback fonts-urw-base35 fonts-liberation2 fonts-arphic-uming
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
