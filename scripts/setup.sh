#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need.
# Runs apt-get only when something is missing; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev libncurses-dev
  libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  zlib1g-dev libpng-dev libsdl2-dev libcairo2-dev libcups2-dev fonts-dejavu-core
  console-data
  libchafa-dev tmux screen xvfb clang libclang-rt-14-dev
  poppler-utils cups cups-client printer-driver-cups-pdf
  emscripten node-acorn chromium
  libzip-dev libxml2-dev unzip
)

# Node for the terminal tests' xterm.js: Debian's where the machine has none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  # Through env, so the setting survives sudo (which drops the caller's environment):
  # console-data asks a debconf question on install.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests' npm packages, as their lock files pin them: xterm.js for the terminal
# tests, puppeteer-core for the web tests (it drives Debian's chromium and downloads
# no browser).
for tests in terminal web; do
  folder="$(dirname "$0")/../tests/$tests"
  if [ ! -f "$folder/node_modules/.package-lock.json" ] ||
     [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund)
  fi
done
