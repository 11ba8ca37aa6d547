#!/usr/bin/env bash
# The web package against zxing-wasm and native vantry-scan on the corpus
# (../shared/corpus beside the repository, or $VANTRY_CORPUS), in headless
# Chromium, and the demo's camera mode; prints a Markdown report.
#   bench/web/run.sh [--repeats N] [--folder NAME]...
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/build-web.sh" >/dev/null
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j 2 --target vantry-scan web_fixtures >/dev/null
corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/build/tests/web_fixtures" camera "$work/camera.y4m"
node "$root/bench/web/corpus.js" "$(cd "$corpus" && pwd)" "$root/build/cli/vantry-scan" "$work/camera.y4m" "$@"
