#!/usr/bin/env bash
# Builds Vantry and runs every test: a normal build, then the engine tests in
# a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The installed tree, used as a program outside it would: a consumer built
# with find_package, then with pkg-config, and the installed Python package.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
cmake -S tests/install -B "$prefix/consumer-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer-cmake" >/dev/null
"$prefix/consumer-cmake/consumer"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" cmake -S tests/install -B "$prefix/consumer-pkg-config" \
  -DUSE_PKG_CONFIG=ON >/dev/null
cmake --build "$prefix/consumer-pkg-config" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" "$prefix/consumer-pkg-config/consumer"
PYTHONPATH=$(echo "$prefix"/lib/python3*/*-packages) /usr/bin/python3 -c \
  'import sys, vantry; r = vantry.read(sys.argv[1]); print("installed python:", r[0].text); sys.exit(r[0].text != sys.argv[2])' \
  examples/ean13.png 5012345678900

# pip in a fresh virtual environment, as a Python user installs the package:
# setuptools drives CMake, and nothing is downloaded.
python3_venv="$prefix/venv"
/usr/bin/python3 -m venv --system-site-packages "$python3_venv"
"$python3_venv/bin/pip" install --quiet --no-build-isolation --no-index .
(cd "$prefix" && "$python3_venv/bin/python" - "$OLDPWD/examples" <<'PYTHON'
import pathlib, sys, vantry
files = sorted(pathlib.Path(sys.argv[1]).glob("*.png"))
unread = [f.name for f in files if not vantry.read(f)]
print(f"pip-installed python: {len(files) - len(unread)} of {len(files)} examples read", *unread)
sys.exit(1 if unread or not files else 0)
PYTHON
)

# The WebAssembly package: its API in Node, the demo page and the camera
# mode in headless Chromium.
scripts/test-web.sh

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTRY_SANITIZE=ON -DVANTRY_BUILD_APP=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh "${VANTRY_FUZZ_SECONDS:-30}"
fi
echo "test.sh: all tests passed"
