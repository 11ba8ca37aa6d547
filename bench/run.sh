#!/usr/bin/env bash
# Reads the corpus of real photographs (../shared/corpus beside the repository,
# or $VANTRY_CORPUS) with Vantry, zxing-cpp and ZBar and prints one table:
# read rates per folder upright and turned, misreads, speed and peak memory.
#   bench/run.sh [--repeats N] [--folder NAME]...   the corpus comparison, then the same over
#       ../shared/corpus-more (Code 93 and DataBar; $VANTRY_CORPUS_MORE); with
#       --zxing-reader PATH also that ZXingReader (zxing-cpp built from its repository) on it
#   bench/run.sh --micro [benchmark options]        the Google Benchmark timings
#   bench/run.sh --speed [--repeats N] [--whole-only]   speed as ratios measured in one run:
#       in-process, the sweep against an older engine ($VANTRY_BASELINE, default 4f6c681,
#       the engine before the faster sweep; N decodes per image and round, default 9) and
#       Vantry --fast and default against zxing-cpp and ZBar on the corpus and on noise;
#       then whole processes as a user runs them: vantry-scan -j 1 (default and --fast),
#       ZXingReader and zbarimg over all the corpus's image files and over two 4000 x 3000
#       pictures without a barcode (grey noise, falsepositives-1/01.png
#       enlarged; kept in build-bench/speed-images), wall time and peak memory, the fastest
#       of 3 rounds. --whole-only: the whole processes alone, a quicker run.
#   bench/run.sh --thorough-speed [--repeats N]     the thorough engine alone on images without a
#       barcode (640 x 480, 4000 x 3000, the corpus's) against zxing-cpp
#   bench/run.sh --renders [render_bench options]   rendered pictures read by the three readers: phone
#       photographs and tight crops, harder photographs and crops, EAN/UPC close-ups out of focus and
#       EAN/UPC with add-ons. The counts are totals over a set's symbologies, taken in turn:
#         --photos N       phone photographs, 8 symbologies (default 320)
#         --crops N        tight crops, 8 symbologies (default 320)
#         --hard-photos N  thin, grey, defocused, strongly compressed photographs, 9 symbologies (default 135)
#         --hard-crops N   crops of 1.2-2 px modules, half blurred, JPEG 60, 9 symbologies (default 72)
#         --defocus N      EAN-13 and UPC-A close up, defocus 0.5-1.5 module (default 40)
#         --addons N       EAN-13 and UPC-A with a 2- or 5-digit add-on, read with add-ons (default 24)
#       and [--seed S] [--save DIR] (each picture as PNG) [--list] (settings and reads per picture).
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
  whole_only=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --repeats) repeats="$2"; shift 2 ;;
      --whole-only) whole_only=1; shift ;;
      *) echo "bench/run.sh --speed: unknown option $1" >&2; exit 2 ;;
    esac
  done
  export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk, and file names sorted byte by byte
  baseline="${VANTRY_BASELINE:-4f6c681}"
  targets=(vantry-scan)
  if [ "$whole_only" = 0 ]; then
    source="$build/baseline-$baseline"
    if [ ! -d "$source/engine" ]; then
      mkdir -p "$source"
      git -C "$root" archive "$baseline" engine | tar -x -C "$source"
    fi
    cmake -S "$root" -B "$build" -DVANTRY_BASELINE_SOURCE="$source" >/dev/null
    targets+=(sweep_timer sweep_timer_baseline peer_speed)
  fi
  cmake --build "$build" -j "${VANTRY_BENCH_JOBS:-2}" --target "${targets[@]}" >/dev/null
  scan="$build/cli/vantry-scan"
  corpus="${VANTRY_CORPUS:-$root/../shared/corpus}"
  if [ -d "$corpus" ]; then corpus="$(cd "$corpus" && pwd)"; fi
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  now="$work/now"; before="$work/before"; peers="$work/peers"; whole="$work/whole"
  touch "$now" "$before" "$peers" "$whole"

  if [ "$whole_only" = 0 ]; then
    # Old and new engine take turns; the fastest decode of either round counts.
    for round in 1 2; do
      echo "speed: round $round, engine $baseline" >&2
      "$build/bench/sweep_timer_baseline" --repeats "$repeats" --large-repeats 1 >>"$before"
      echo "speed: round $round, this engine" >&2
      "$build/bench/sweep_timer" --repeats "$repeats" --large-repeats 1 >>"$now"
    done
    if [ -d "$corpus" ]; then
      echo "speed: the corpus and the large image with the peers, in-process" >&2
      "$build/bench/peer_speed" --repeats 3 "$corpus" >"$peers"
    fi
  fi

  # Whole processes, as a user runs them: each reader's command over the
  # corpus's image files (all in one process, one thread) and over two
  # 4000 x 3000 pictures without a barcode. The pictures are made once and
  # kept in build-bench.
  images="$build/speed-images"
  mkdir -p "$images"
  noise="$images/noise-4000x3000.png"
  if [ ! -f "$noise" ]; then
    convert -size 4000x3000 xc:gray70 -seed 7 -attenuate 0.5 +noise Gaussian -colorspace Gray "$work/noise.png"
    mv "$work/noise.png" "$noise"
  fi
  # A small picture, where starting the process is most of the time: each
  # reader is started once per run, $small_runs runs one after another.
  small="$images/white-100x100.png"
  small_runs=20
  [ -f "$small" ] || convert -size 100x100 xc:white "$small"
  files=()
  photo=""
  photo_source=""
  if [ -d "$corpus" ]; then
    # Every image file of the corpus but code128-1/4.png, on which Debian's ZXingReader aborts.
    mapfile -d '' files < <(find "$corpus" -type f \( -iname '*.png' -o -iname '*.jpg' -o -iname '*.jpeg' \
      -o -iname '*.bmp' -o -iname '*.gif' -o -iname '*.tif' -o -iname '*.tiff' -o -iname '*.webp' \) \
      ! -path "$corpus/code128-1/4.png" -print0 | sort -z)
    # The first photograph of falsepositives-1 (01.png, a 640 x 480 picture of print), enlarged
    # to 4000 x 3000; the files before it in name order are tiny images made to test the edges.
    [ -f "$corpus/falsepositives-1/01.png" ] && photo_source="$corpus/falsepositives-1/01.png"
  fi
  if [ -n "$photo_source" ]; then
    photo_name="$(basename "$photo_source")"
    photo="$images/falsepositives-1-${photo_name//[^A-Za-z0-9._-]/_}-4000x3000.png"
    if [ ! -f "$photo" ]; then
      convert "$photo_source" -resize '4000x3000!' "$work/photo.png"
      mv "$work/photo.png" "$photo"
    fi
  fi

  # Runs one command under /usr/bin/time and adds "measure reader seconds peak-KiB"
  # to $whole: the wall time by bash's clock, the peak resident set by time's %M.
  # Finding no barcode is an exit status like any other; a crash stops the benchmark.
  time_process() {
    local measure="$1" reader="$2" start stop
    shift 2
    start="$EPOCHREALTIME"
    /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    stop="$EPOCHREALTIME"
    if grep -q 'terminated by signal' "$work/time"; then
      echo "bench/run.sh: $reader crashed on $measure: $(head -n 1 "$work/time")" >&2
      exit 1
    fi
    echo "$measure $reader $start $stop $(tail -n 1 "$work/time")" |
      awk '{ printf "%s %s %.4f %s\n", $1, $2, $4 - $3, $5 }' >>"$whole"
  }
  # The four readers one after another on the same files.
  time_readers() {
    local measure="$1"
    shift
    time_process "$measure" default "$scan" -j 1 "$@"
    time_process "$measure" fast "$scan" --fast -j 1 "$@"
    time_process "$measure" zxing ZXingReader "$@"
    time_process "$measure" zbar zbarimg "$@"
  }
  # Starts a reader's command $small_runs times on the small picture, in one timed shell.
  time_small() {
    local reader="$1"
    shift
    time_process small "$reader" bash -c 'for ((i = 0; i < $0; i++)); do "$@" >/dev/null 2>&1; done' \
      "$small_runs" "$@" "$small"
  }
  for round in 1 2 3; do
    echo "speed: round $round of 3, whole processes" >&2
    time_small default "$scan" -j 1
    time_small zxing ZXingReader
    time_small zbar zbarimg
    if [ ${#files[@]} -gt 0 ]; then time_readers corpus "${files[@]}"; fi
    time_readers noise "$noise"
    if [ -n "$photo" ]; then time_readers photo "$photo"; fi
  done

  echo "Speed, $(date +%Y-%m-%d), commit $commit."
  if [ "$whole_only" = 0 ]; then
    echo
    echo "The sweep in-process against engine $baseline: every symbology on, no barcode found, both passes over all 36 directions; the fastest of 2 x $repeats decodes (2 x 1 for 4000 x 3000)."
    echo "Vantry in-process against zxing-cpp and ZBar: --fast is the sweep alone, default adds the thorough engine (tryHarder); corpus upright with each reader told the folder's symbology, the fastest of 3 per image."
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
  fi
  echo
  echo "Whole processes as a user runs them, one thread (vantry-scan -j 1), wall time; the readers take turns, the fastest of 3 rounds counts (peak memory: the highest of 3)."
  echo "ZXingReader and zbarimg with their defaults (every format). Corpus: ${#files[@]} image files in one process per reader. Photo: falsepositives-1/${photo_source##*/} enlarged to 4000 x 3000."
  echo
  # The peak memory goals: what vantry-scan took on the enlarged photograph at fab65e3.
  awk -v files="${#files[@]}" -v runs="$small_runs" -v fast_kib=89388 -v default_kib=89420 '
    {
      key = $1 SUBSEP $2
      if (!(key in s) || $3 < s[key]) s[key] = $3
      if ($4 > kib[key]) kib[key] = $4
    }
    function time_row(label, m, r, goal,   v, ratio) {
      if (!((m SUBSEP r) in s)) return
      v = s[m, r]; ratio = v / s[m, "zxing"]
      printf "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | at most %.1f x ZXingReader | %s |\n", label, v, s[m, "zxing"], s[m, "zbar"], ratio, v / s[m, "zbar"], goal, ratio <= goal ? "yes" : "no"
    }
    function memory_row(label, m, r, goal_kib,   v) {
      if (!((m SUBSEP r) in kib)) return
      v = kib[m, r]
      printf "| %s | %.1f | %.1f | %.1f | %.2f | %.2f | at most %.1f MiB | %s |\n", label, v / 1024, kib[m, "zxing"] / 1024, kib[m, "zbar"] / 1024, v / kib[m, "zxing"], v / kib[m, "zbar"], goal_kib / 1024, v <= goal_kib ? "yes" : "no"
    }
    END {
      printf "| whole process | Vantry | ZXingReader | zbarimg | Vantry / ZXingReader | Vantry / zbarimg | goal | met |\n"
      printf "|---|---|---|---|---|---|---|---|\n"
      time_row("one 100 × 100 PNG, " runs " processes, default, s", "small", "default", 2.0)
      time_row("corpus, " files " files, default, s", "corpus", "default", 1.0)
      time_row("corpus, " files " files, --fast, s", "corpus", "fast", 1.0)
      time_row("4000 x 3000 grey noise, default, s", "noise", "default", 1.5)
      time_row("4000 x 3000 grey noise, --fast, s", "noise", "fast", 1.5)
      time_row("4000 x 3000 photo, default, s", "photo", "default", 1.5)
      time_row("4000 x 3000 photo, --fast, s", "photo", "fast", 1.5)
      memory_row("4000 x 3000 photo, --fast, peak MiB", "photo", "fast", fast_kib)
      memory_row("4000 x 3000 photo, default, peak MiB", "photo", "default", default_kib)
    }' "$whole"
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
# Code 93 and the DataBar family have a corpus of their own beside it, so
# that the records made on the corpus stay comparable; it is read after.
more="${VANTRY_CORPUS_MORE:-$root/../shared/corpus-more}"
# --zxing-reader PATH: a ZXingReader built from zxing-cpp's repository (newer
# than Debian's library), a third peer on corpus-more, one process per image.
zxing_reader=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --zxing-reader) zxing_reader="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- "${args[@]+"${args[@]}"}"
"$build/bench/corpus_bench" --commit "$commit" "$@" "$corpus"
if [ -d "$more" ]; then
  echo
  # Exit 1: none of the folders asked for with --folder is there.
  "$build/bench/corpus_bench" --commit "$commit" "$@" "$more" || [ $? -eq 1 ]
  if [ -n "$zxing_reader" ]; then
    echo
    echo "$("$zxing_reader" -version 2>/dev/null | head -1) upright, each image read by its own process:"
    /usr/bin/python3 "$root/bench/cli_peer.py" --name "$(basename "$zxing_reader")" "$zxing_reader" "$more"
  fi
fi
