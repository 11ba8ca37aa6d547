#!/usr/bin/env bash
# Builds the web package and runs its tests: the API in Node, the demo page
# and its camera mode in headless Chromium. Results are compared with
# vantry-scan and the tests read pictures rendered by web_fixtures, both from
# the native build (build/, made by scripts/test.sh, or by this script when
# missing). Screenshots of the page are written to build-web/screenshots.
#   scripts/test-web.sh [node --test options]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build-web.sh --jobs "$(nproc)"

if [ ! -x build/cli/vantry-scan ] || [ ! -x build/tests/web_fixtures ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)" --target vantry-scan web_fixtures
fi

fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
build/tests/web_fixtures camera "$fixtures/camera.y4m"
build/tests/web_fixtures symbols "$fixtures"

export VANTRY_SCAN="$root/build/cli/vantry-scan"
export VANTRY_WEB_FIXTURES="$fixtures"
export VANTRY_WEB_SHOTS="$root/build-web/screenshots"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd web
node --test "$@" test/*.test.js
echo "test-web.sh: screenshots in $VANTRY_WEB_SHOTS"
