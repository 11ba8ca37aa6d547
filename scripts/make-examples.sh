#!/usr/bin/env bash
# Renders the sample images in examples/ (one per symbology, and one with
# several symbols at different angles) with libzint and Qt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Qt's headers go in as system headers so that only this tool's warnings show.
qt_flags="$(pkg-config --cflags Qt6Gui | sed 's/-I/-isystem /g')"
# shellcheck disable=SC2086
c++ -std=c++20 -O2 -fPIC -Wall -Wextra $qt_flags "$root/scripts/make_examples.cpp" \
  -o "$work/make_examples" $(pkg-config --libs Qt6Gui) -lzint
mkdir -p "$root/examples"
"$work/make_examples" "$root/examples"
