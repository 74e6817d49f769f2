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
  tmux xvfb clang libclang-rt-14-dev
  poppler-utils cups cups-client printer-driver-cups-pdf
  emscripten node-acorn chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The web tests' npm packages (puppeteer-core drives Debian's chromium; it downloads
# no browser), as tests/web/package-lock.json pins them.
install_web_test_packages() {
  local web
  web="$(dirname "$0")/../tests/web"
  if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    (cd "$web" && npm ci --no-audit --no-fund)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_web_test_packages
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
# Through env, so the setting survives sudo (which drops the caller's environment):
# console-data asks a debconf question on install.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
install_web_test_packages
