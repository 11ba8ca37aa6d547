#!/usr/bin/env bash
# The one list of Debian packages Vantry needs. Installs only what is missing.
#   scripts/install-deps.sh          build, test and run
#   scripts/install-deps.sh --bench  also the peer readers for bench/run.sh
#   scripts/install-deps.sh --fuzz   also clang's fuzzing runtime
# The web package (web/) is built with Emscripten and tested in Chromium; its
# npm packages come with `npm ci` in web/, with the machine's Node.js.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev googletest libbenchmark-dev
  libzint-dev libpng-dev libdeflate-dev
  qt6-base-dev qt6-image-formats-plugins libqt6svg6
  libuemf-dev
  nlohmann-json3-dev
  python3 python3-dev pybind11-dev python3-numpy python3-pil python3-pytest python3-distributed
  python3-venv python3-setuptools python3-wheel
  fonts-dejavu-core fonts-liberation2
  xvfb xauth
  emscripten chromium
)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(libzxing-dev libzbar-dev zxing-cpp-tools zbar-tools imagemagick time python3-zxing-cpp python3-pyzbar) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# Node.js and npm come with the machine; where they do not, Debian's.
command -v npm >/dev/null || packages+=(nodejs npm)

# The web package's npm packages (puppeteer-core drives Debian's Chromium, so
# no browser is downloaded), installed as package-lock.json pins them.
install_web_packages() {
  local web
  web="$(cd "$(dirname "$0")/.." && pwd)/web"
  [ -f "$web/package-lock.json" ] || return 0
  [ "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ] && return 0
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_web_packages
  exit 0
fi

echo "install-deps.sh: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_web_packages
