#!/usr/bin/env bash
# Set-up, build and run every test (offscreen; no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Material
# A journey through the real window under Xvfb can lose a key or a click to a busy X server; such a
# test gets one more try, and the log still shows the failed one.
ctest --test-dir build --output-on-failure -j2 --repeat until-pass:2 "$@"

# The C++ tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer into a folder
# of their own. Only the C++ tests (label "cpp"): the QML and end-to-end tests and the figures stay
# in the normal build, because Qt's own libraries are not built with the sanitizers and would only
# make noise there. No second try: a fault that shows only sometimes must still fail.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVENA_SANITIZE=ON \
      -DKORVENA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target korvena_cpp_tests
ctest --test-dir build-asan -L cpp --output-on-failure -j2 "$@"
