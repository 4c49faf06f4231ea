#!/bin/sh
# Draws the chassis and device pictures into resource/ (needs qt6-base-dev
# and libjpeg-dev).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC -O1 "$root/scripts/chassis-pictures.cpp" -o "$tmp/pictures" \
    $(pkg-config --cflags --libs Qt6Gui) -ljpeg
QT_QPA_PLATFORM=offscreen "$tmp/pictures" "$root/resource"
