#!/usr/bin/env bash
# Redraws the device pictures in resource/ (run after changing
# draw_device_fronts.cpp, then commit the JPEGs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC "$root/scripts/draw_device_fronts.cpp" -o "$work/draw" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" "$root/resource"
