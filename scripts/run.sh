#!/usr/bin/env bash
# Installs what is missing, builds, prepares a station folder and starts
# Halvex on the embedded database.  With --oidsmith it starts the MIB
# import tool instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${HALVEX_BUILD_DIR:-$root/build}"
"$root/scripts/prepare-station.sh" "$build"
export HALVEX_HOME="${HALVEX_HOME:-$root/station}"
if [ "${1:-}" = "--oidsmith" ]; then
  shift
  exec "$build/oidsmith/oidsmith" "$@"
fi
# The login window opens on the embedded database: operator "admin", with the
# password halvex-initdb printed when it made the database (or
# $HALVEX_ADMIN_PASSWORD). After the login the main window opens; closing it
# ends the program.
exec "$HALVEX_HOME/halvex"
