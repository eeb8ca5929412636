#!/usr/bin/env bash
# Set-up, build and start Korvena on its embedded defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "Brak ekranu: uruchamiam Korvenę w wirtualnym ekranie (xvfb-run)."
  echo "Aby zobaczyć okno, uruchom w sesji graficznej albo ustaw DISPLAY."
  exec xvfb-run -a -s "-screen 0 1366x900x24" build/korvena "$@"
fi
exec build/korvena "$@"
