#!/usr/bin/env bash
# Rewrites the golden record of the engine's output (tests/golden/rendered.txt
# and, with the photograph corpus at ../shared/corpus or $VANTRY_CORPUS,
# tests/golden/corpus.txt). Run it only when a change of results is meant,
# and say in the commit which cases changed (git diff tests/golden).
#   scripts/make-golden.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DVANTRY_BUILD_APP=ON -DVANTRY_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "${VANTRY_JOBS:-2}" --target make_golden >/dev/null
corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tests/make_golden" "$root/tests/golden" "$corpus"
