#!/usr/bin/env bash
# Builds Vantry if needed and reads barcodes.
#   scripts/run.sh FILE...   scan the files with vantry-scan (its options work too:
#                            scripts/run.sh --format json --count 5 photo.jpg)
#   scripts/run.sh           start the desktop application when a display is
#                            present, else scan the sample images in examples/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/install-deps.sh"

# Quiet when all goes well; the tail of the log when it does not.
quietly() {
  local log="$build/run-build.log"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run.sh: build failed; the whole log is $log" >&2
    exit 2
  fi
}

desktop=false
if [ $# -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -f "$root/app/win/main.cpp" ]; then
  desktop=true
fi
targets=(vantry-scan)
$desktop && targets+=(vantry)

mkdir -p "$build"
quietly cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

if [ $# -gt 0 ]; then
  exec "$build/cli/vantry-scan" "$@"
fi
if $desktop && [ -x "$build/app/vantry" ]; then
  exec "$build/app/vantry"
fi
echo "run.sh: no display; scanning the samples in examples/ (regenerate them with scripts/make-examples.sh)" >&2
exec "$build/cli/vantry-scan" --count 10 "$root"/examples/*.png
