#!/usr/bin/env bash
# Installs the Debian packages that are missing.
# Usage: scripts/setup.sh           what building and running the programs need (scripts/run.sh)
#        scripts/setup.sh --tests   that, and what the tests, the sanitizer and fuzz builds and the
#                                   Debian package need (scripts/test.sh)
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libjpeg62-turbo-dev fonts-liberation
  libgraphviz-dev qt6-svg-dev qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev libexpat1-dev
)
if [[ ${1:-} == --tests ]]; then
  packages+=(
    libgtest-dev graphviz python3
    clang libclang-rt-14-dev
    xvfb xauth openbox
    debhelper dpkg-dev fakeroot lintian help2man
    desktop-file-utils appstream
  )
elif [[ $# -gt 0 ]]; then
  echo "Usage: scripts/setup.sh [--tests]" >&2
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
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
