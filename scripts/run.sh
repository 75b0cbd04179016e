#!/usr/bin/env bash
# Installs what is missing, builds the simulator in Release and opens it in its working folder,
# seeded with the example machines and the help text (a user's own files are never replaced).
# Usage: scripts/run.sh [working-folder]   (default: ./trabajo beside the sources)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-"$root/trabajo"}

# Said first, so that nobody waits for a build that cannot be shown.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "There is no display to open the window on; run it under a virtual one with: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" --target mtsim -j"$(nproc)"

mkdir -p "$folder"
if compgen -G "$root/examples/*" >/dev/null; then
  cp -n "$root"/examples/* "$folder"/ 2>/dev/null || true
fi
exec "$root/build/src/app/mtsim" -- "$folder"
