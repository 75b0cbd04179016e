#!/usr/bin/env bash
# Installs the Debian packages that are missing.
# Usage: scripts/setup.sh           what building and running the programs need (scripts/run.sh)
#        scripts/setup.sh --web     that, and Emscripten for the browser page (scripts/web.sh)
#        scripts/setup.sh --tests   all that, and what the tests (the page's in a headless
#                                   chromium too), the sanitizer and fuzz builds and the Debian
#                                   package need (scripts/test.sh)
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libjpeg62-turbo-dev fonts-liberation
  libgraphviz-dev qt6-svg-dev qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev libexpat1-dev
)
web_packages=(emscripten node-acorn python3)
if [[ ${1:-} == --web ]]; then
  packages+=("${web_packages[@]}")
elif [[ ${1:-} == --tests ]]; then
  packages+=(
    "${web_packages[@]}" chromium chromium-driver python3-selenium
    libgtest-dev graphviz python3
    clang libclang-rt-14-dev
    xvfb xauth openbox
    debhelper dpkg-dev fakeroot lintian help2man
    desktop-file-utils appstream
  )
  # The page's accessibility check (axe-core) comes from npm, through the committed lockfile.
  command -v npm >/dev/null || packages+=(npm)
elif [[ $# -gt 0 ]]; then
  echo "Usage: scripts/setup.sh [--web | --tests]" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "The packages above are missing; run this as root (or with sudo) to install them." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # A machine whose last install was cut short refuses every new one until dpkg finishes it.
  dpkg --configure -a
  apt_options=(-o DPkg::Lock::Timeout=600)
  apt-get "${apt_options[@]}" update -qq
  if ! apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
    # Broken dependencies left by an earlier install are mended once, then the install is tried again.
    dpkg --configure -a
    apt-get "${apt_options[@]}" install -y -qq -f --no-install-recommends
    apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

if [[ ${1:-} == --tests ]]; then
  tests_web="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
  if [[ ! -f "$tests_web/node_modules/axe-core/axe.min.js" ]]; then
    (cd "$tests_web" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
fi
