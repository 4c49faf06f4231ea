#!/usr/bin/env bash
# Lays out a station folder (default: station/ in the repository) from the
# repository's language/, resource/ and db/ and the built programs.  An
# existing database is kept.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
home="${HALVEX_HOME:-$root/station}"
mkdir -p "$home/LogFiles" "$home/miblib"
cp -r "$root/language" "$home/"
[ -d "$root/resource" ] && cp -r "$root/resource" "$home/"
cp "$root/language/standard.ini" "$home/standard.ini"
install -m 0755 "$build/console/halvex" "$home/halvex"
[ -x "$build/oidsmith/oidsmith" ] && install -m 0755 "$build/oidsmith/oidsmith" "$home/oidsmith"
# The tool opens its windows by running this program beside it.
[ -x "$build/oidsmith/oidsmith-windows" ] && install -m 0755 "$build/oidsmith/oidsmith-windows" "$home/oidsmith-windows"
if [ -d "$root/oidsmith/stdmib" ]; then cp -r "$root/oidsmith/stdmib" "$home/"; fi
# Trap port 162 and the ICMP ping need these capabilities.
setcap cap_net_bind_service,cap_net_raw+ep "$home/halvex" 2>/dev/null || true
if [ ! -f "$home/dat.mdb" ] && [ -x "$build/core/db/halvex-initdb" ]; then
  "$build/core/db/halvex-initdb" --schema "$root/db" "$home/dat.mdb"
fi
