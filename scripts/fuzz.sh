#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz and runs each for SECONDS
# (default 60), starting from the seeds in fuzz/corpus/<target>.
#   scripts/fuzz.sh [SECONDS]
# Exits non-zero when a target finds a crash; the input that caused it is
# left in build-fuzz/artifacts/ and the target's log in build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${VANTRY_FUZZ_JOBS:-2}
build=build-fuzz
scripts/install-deps.sh --fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# libFuzzer checks every input for leaks itself; the check at exit adds
# nothing and its thread-stopping tracer can die under Qt's threads.
export ASAN_OPTIONS="$ASAN_OPTIONS:leak_check_at_exit=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTRY_SANITIZE=ON -DVANTRY_BUILD_FUZZ=ON -DVANTRY_BUILD_APP=ON -DVANTRY_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
targets=(decoder_fuzz reader_fuzz image_file_fuzz metafile_fuzz)
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >/dev/null

# Width lists stay short; images and image files need room for their pixels.
max_len() {
  case "$1" in
    decoder_fuzz) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

mkdir -p "$build/artifacts" "$build/logs"
failed=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/logs/$target.log"
  echo "fuzz.sh: $target for ${seconds}s"
  # New inputs go to the work corpus; the committed seeds are only read.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len="$(max_len "$target")" \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
       "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed 's/^/  /' || true
  else
    echo "fuzz.sh: $target FAILED; log $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 | sed 's/^/  /' >&2 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: crashes in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: no crashes"
