#!/usr/bin/env bash
# Builds the WebAssembly module of the npm package in web/ with Debian's
# Emscripten: build-web/ holds the objects, web/dist/ the module's .js and
# .wasm beside the package's sources.
#   scripts/build-web.sh [--jobs N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "build-web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
"$root/scripts/install-deps.sh"

# Emscripten's JavaScript optimiser needs acorn from Debian's node modules,
# where a Node.js other than Debian's does not look by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$root/web" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j "$jobs"
