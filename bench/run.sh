#!/usr/bin/env bash
# Reads the corpus of real photographs (../shared/corpus beside the repository,
# or $VANTRY_CORPUS) with Vantry, zxing-cpp and ZBar and prints one table:
# read rates per folder upright and turned, misreads, speed and peak memory.
#   bench/run.sh [--repeats N] [--folder NAME]...   the corpus comparison
#   bench/run.sh --micro [benchmark options]        the Google Benchmark timings
#   bench/run.sh --speed [--repeats N]              the sweep's speed against an older
#       engine ($VANTRY_BASELINE, default 4f6c681, the engine before the faster sweep)
#       and against zxing-cpp and ZBar, as ratios measured in one run
#   bench/run.sh --thorough-speed [--repeats N]     the thorough engine alone on images without a
#       barcode (640 x 480, 4000 x 3000, the corpus's) against zxing-cpp
#   bench/run.sh --renders [render_bench options]   rendered phone photographs and tight crops:
#                                                   [--photos N] [--crops N] [--seed S] [--save DIR] [--list]
# Builds what it needs in build-bench (Release); installs the peer readers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/install-deps.sh" --bench

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTRY_BUILD_BENCH=ON \
  -DVANTRY_BUILD_APP=ON -DVANTRY_BUILD_TESTS=ON >/dev/null
if [ "${1:-}" != "--speed" ]; then
  cmake --build "$build" -j "${VANTRY_BENCH_JOBS:-2}" --target corpus_bench decode_bench render_bench >/dev/null
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
commit="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
# The engine is built from the working tree: say so when it differs from the commit.
if [ -n "$(git -C "$root" status --porcelain -- engine 2>/dev/null)" ]; then
  commit="$commit+uncommitted-engine-changes"
fi

if [ "${1:-}" = "--speed" ]; then
  shift
  repeats=9
  [ "${1:-}" = "--repeats" ] && repeats="$2"
  baseline="${VANTRY_BASELINE:-4f6c681}"
  source="$build/baseline-$baseline"
  if [ ! -d "$source/engine" ]; then
    mkdir -p "$source"
    git -C "$root" archive "$baseline" engine | tar -x -C "$source"
  fi
  cmake -S "$root" -B "$build" -DVANTRY_BASELINE_SOURCE="$source" >/dev/null
  cmake --build "$build" -j "${VANTRY_BENCH_JOBS:-2}" --target sweep_timer sweep_timer_baseline peer_speed >/dev/null
  corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
  now="$(mktemp)"; before="$(mktemp)"; peers="$(mktemp)"
  trap 'rm -f "$now" "$before" "$peers"' EXIT
  # Old and new engine take turns; the fastest decode of either round counts.
  for round in 1 2; do
    echo "speed: round $round, engine $baseline" >&2
    "$build/bench/sweep_timer_baseline" --repeats "$repeats" --large-repeats 1 >>"$before"
    echo "speed: round $round, this engine" >&2
    "$build/bench/sweep_timer" --repeats "$repeats" --large-repeats 1 >>"$now"
  done
  if [ -d "$corpus" ]; then
    echo "speed: the corpus and the large image with the peers" >&2
    "$build/bench/peer_speed" --repeats 3 "$corpus" >"$peers"
  fi
  echo "Speed of the sweep, $(date +%Y-%m-%d), commit $(git -C "$root" rev-parse --short HEAD), against engine $baseline."
  echo "Every symbology on, no barcode found, both passes over all 36 directions; the fastest of 2 x $repeats decodes (2 x 1 for 4000 x 3000); corpus: the fastest of 3 per image."
  echo
  awk -v base="$baseline" '
    FNR == 1 { file++ }
    file == 1 { if (!($1 in old) || $2 < old[$1]) old[$1] = $2; next }
    file == 2 { if (!($1 in cur) || $2 < cur[$1]) cur[$1] = $2; next }
    file == 3 { fast[$1] = $2; thorough[$1] = $3; z[$1] = $4; b[$1] = $5 }
    END {
      printf "| measure | engine %s | this engine | %s / this | target |\n", base, base
      printf "|---|---|---|---|---|\n"
      printf "| 640 x 480 white, ms | %.1f | %.1f | %.1f | at least 5 |\n", old["white-640x480"], cur["white-640x480"], old["white-640x480"] / cur["white-640x480"]
      printf "| 640 x 480 grey noise, ms | %.1f | %.1f | %.1f | at least 5 |\n", old["noise-640x480"], cur["noise-640x480"], old["noise-640x480"] / cur["noise-640x480"]
      printf "| 4000 x 3000 grey noise, ms | %.0f | %.0f | %.1f | |\n", old["noise-4000x3000"], cur["noise-4000x3000"], old["noise-4000x3000"] / cur["noise-4000x3000"]
      if ("corpus-upright" in fast) {
        printf "\n| in-process | Vantry --fast | Vantry default | zxing-cpp | ZBar | --fast / zxing-cpp | default / zxing-cpp | target |\n"
        printf "|---|---|---|---|---|---|---|---|\n"
        row("corpus upright, total s", "corpus-upright", "at most 1")
        row("4000 x 3000 grey noise, s", "noise-4000x3000", "at most 1.5")
      }
    }
    function row(label, m, target) {
      printf "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %s |\n", label, fast[m], thorough[m], z[m], b[m], fast[m] / z[m], thorough[m] / z[m], target
    }' "$before" "$now" "$peers"
  exit 0
fi

if [ "${1:-}" = "--thorough-speed" ]; then
  shift
  cmake --build "$build" -j "${VANTRY_BENCH_JOBS:-2}" --target thorough_timer >/dev/null
  corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
  [ -d "$corpus" ] || corpus=""
  echo "The thorough engine alone, $(date +%Y-%m-%d), commit $(git -C "$root" rev-parse --short HEAD); the fastest of the repeats."
  echo
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" exec "$build/bench/thorough_timer" "$@" $corpus
fi

if [ "${1:-}" = "--micro" ]; then
  shift
  exec "$build/bench/decode_bench" "$@"
fi
if [ "${1:-}" = "--renders" ]; then
  shift
  exec "$build/bench/render_bench" --commit "$commit" "$@"
fi

corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
if [ ! -d "$corpus" ]; then
  echo "bench/run.sh: no corpus at $corpus (set VANTRY_CORPUS)" >&2
  exit 1
fi
corpus="$(cd "$corpus" && pwd)"
exec "$build/bench/corpus_bench" --commit "$commit" "$@" "$corpus"
