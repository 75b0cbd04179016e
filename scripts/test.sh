#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: the core and window
# tests, then the core tests under AddressSanitizer/UndefinedBehaviorSanitizer and the fuzzers,
# then the Debian package, built, installed, checked and removed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/setup.sh" --tests
cmake -S "$root" -B "$root/build-tests" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$root/build-tests" -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build-tests" --output-on-failure -j"$(nproc)"

if [[ -f "$root/scripts/sanitize_and_fuzz.sh" ]]; then
  bash "$root/scripts/sanitize_and_fuzz.sh"
fi
bash "$root/scripts/package.sh"
