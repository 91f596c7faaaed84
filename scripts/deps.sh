#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ccache python3 clang-format
  clang libclang-rt-14-dev
  nlohmann-json3-dev libfmt-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libicu-dev libcurl4-openssl-dev libcpp-httplib-dev
  libsdl2-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev fonts-dejavu-core fonts-droid-fallback
  fonts-noto-color-emoji
  tzdata
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
