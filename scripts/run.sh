#!/usr/bin/env bash
# Builds Vantry if needed and reads barcodes.
#   scripts/run.sh FILE...   scan the files with vantry-scan
#   scripts/run.sh           start the desktop application when a display is
#                            present, else scan the sample images in examples/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
  exec "$root/build/cli/vantry-scan" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$root/build/app/vantry" ]; then
  exec "$root/build/app/vantry"
fi
if [ -x "$root/build/cli/vantry-scan" ]; then
  exec "$root/build/cli/vantry-scan" --count 10 "$root"/examples/*.png
fi
echo "vantry engine built: build/engine/libvantry_engine.a"
