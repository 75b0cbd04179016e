#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: the core and window
# tests, then the core tests under AddressSanitizer/UndefinedBehaviorSanitizer and the fuzzers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-tests" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-tests" -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build-tests" --output-on-failure -j"$(nproc)"

if [[ -x "$root/scripts/sanitize_and_fuzz.sh" || -f "$root/scripts/sanitize_and_fuzz.sh" ]]; then
  bash "$root/scripts/sanitize_and_fuzz.sh"
fi
