#!/usr/bin/env bash
# Reads the corpus of real photographs (../shared/corpus beside the repository,
# or $VANTRY_CORPUS) with Vantry, zxing-cpp and ZBar and prints one table:
# read rates per folder upright and turned, misreads, speed and peak memory.
#   bench/run.sh [--repeats N] [--folder NAME]...   the corpus comparison
#   bench/run.sh --micro [benchmark options]        the Google Benchmark timings
# Builds what it needs in build-bench (Release); installs the peer readers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/install-deps.sh" --bench

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTRY_BUILD_BENCH=ON \
  -DVANTRY_BUILD_APP=ON -DVANTRY_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "${VANTRY_BENCH_JOBS:-2}" --target corpus_bench decode_bench >/dev/null

if [ "${1:-}" = "--micro" ]; then
  shift
  exec "$build/bench/decode_bench" "$@"
fi

corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
if [ ! -d "$corpus" ]; then
  echo "bench/run.sh: no corpus at $corpus (set VANTRY_CORPUS)" >&2
  exit 1
fi
corpus="$(cd "$corpus" && pwd)"
commit="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
# The engine is built from the working tree: say so when it differs from the commit.
if [ -n "$(git -C "$root" status --porcelain -- engine 2>/dev/null)" ]; then
  commit="$commit+uncommitted-engine-changes"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$build/bench/corpus_bench" --commit "$commit" "$@" "$corpus"
