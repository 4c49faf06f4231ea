#!/usr/bin/env bash
# Runs ctest with the given arguments in the current folder (a build folder).
# The fixtures give devices made-up plant addresses; in a network namespace of
# their own with only loopback, nothing a test sends can leave this machine.
set -euo pipefail
if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh ctest "$@"
fi
echo "No network namespace here: the tests run on the machine's own network."
exec ctest "$@"
