#!/usr/bin/env bash
# Builds the simulator for the browser with Debian's Emscripten: the folder for a static web
# server (build-web/pagina) and the single self-contained build-web/mtsim.html, then serves the
# folder on localhost and prints its address.
# Usage: scripts/web.sh [--no-serve] [--build <folder>] [port]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
serve=1
build="$root/build-web"
port=8026
while (($#)); do
  case $1 in
    --no-serve) serve=0 ;;
    --build) build=$2; shift ;;
    *) port=$1 ;;
  esac
  shift
done

bash "$root/scripts/setup.sh" --web
# Debian's Emscripten finds its JavaScript modules (acorn) among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
python3 "$root/tools/web/assemble_page.py" --web "$root/web" --core "$build/src/web/mtsim-core.js" \
  --folder "$build/pagina" --single "$build/mtsim.html"
echo "Página: $build/pagina  Archivo único: $build/mtsim.html"

if ((serve)); then
  echo "Sirviendo en http://localhost:$port/ (Ctrl+C termina)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/pagina"
fi
