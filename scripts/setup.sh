#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks use.
# Idempotent: quiet and quick when everything is already there; apt-get update only when needed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git curl
  libasio-dev
  libcurl4-openssl-dev
  nlohmann-json3-dev
  libsqlite3-dev libsqlitecpp-dev
  libssl-dev
  libicu-dev
  libfmt-dev
  libpugixml-dev
  libjpeg62-turbo-dev libpng-dev libexif-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libopencore-amrnb-dev
  libqrencode-dev
  duktape-dev
  libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  ffmpeg libavcodec-extra zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq >/dev/null; then
  echo "setup: apt-get update failed" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "setup: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "setup: done"
