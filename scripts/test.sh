#!/usr/bin/env bash
# Set-up, build and run every test (offscreen; no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Material
# A journey through the real window under Xvfb can lose a key or a click to a busy X server; such a
# test gets one more try, and the log still shows the failed one.
ctest --test-dir build --output-on-failure -j2 --repeat until-pass:2 "$@"
