#!/usr/bin/env bash
# Set-up, build and run every test (offscreen; no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Material
ctest --test-dir build --output-on-failure -j2 "$@"
