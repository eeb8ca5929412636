#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds Korvena into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r pkg; do
  [ -n "$pkg" ] || continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < scripts/deps.txt

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalowanie pakietów: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node packages the tests use (pinned by package-lock.json).
if [ -f package-lock.json ]; then
  command -v npm >/dev/null || { echo "Brak npm: zainstaluj nodejs i npm"; exit 1; }
  npm ci --no-audit --no-fund --loglevel=error
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
