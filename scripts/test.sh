#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${HALVEX_BUILD_DIR:-$root/build}"
cd "$build"
export QT_QPA_PLATFORM=offscreen
run_ctest=(ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@")
# The fixtures give devices made-up plant addresses; in a network namespace of
# their own with only loopback, nothing a test sends can leave this machine.
if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "${run_ctest[@]}"
fi
echo "No network namespace here: the tests run on the machine's own network."
exec "${run_ctest[@]}"
