#!/usr/bin/env bash
# Builds the Debian package from a scratch copy of the sources, checks it with lintian, installs
# it, checks the installed programs, desktop entry, metadata and manual pages, and removes it.
# Usage: scripts/package.sh   (as root; the .deb stays in build-package/ beside the sources, or
#        under $MTSIM_BUILD_ROOT)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${MTSIM_BUILD_ROOT:-$root}
out="$build_root/build-package"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)

step() { printf '\n=== %s ===\n' "$*"; }
fail() { printf '\nFAILED: %s\n' "$*" >&2; exit 1; }

step "Debian package $version"
rm -rf "$out" && mkdir -p "$out/mtsim"
# Built from a copy, so that neither the build nor debian/ output lands in the sources.
tar -C "$root" --exclude-vcs --exclude='./build*' --exclude=./trabajo -cf - . | tar -C "$out/mtsim" -xf -
(cd "$out/mtsim" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) || { tail -n 40 "$out/build.log" >&2; fail "dpkg-buildpackage"; }
deb=$(compgen -G "$out/mtsim_${version}_*.deb") || fail "no .deb in $out"
echo "built $(basename "$deb")"

step "lintian"
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb" || fail "lintian reports errors"

step "Installing the package"
if dpkg-query -W -f='${Status}' mtsim 2>/dev/null | grep -q "install ok installed"; then
  fail "a mtsim package is already installed; remove it first (apt-get purge mtsim)"
fi
trap 'apt-get purge -y -qq mtsim >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

step "The installed files"
installed() { [[ -e "$1" ]] || fail "the package lacks $1"; }
check_version() {
  local got
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$1" --version) || fail "$1 --version"
  [[ $got == "$1 $version" ]] || fail "$1 --version printed '$got', not '$1 $version'"
  installed "/usr/share/man/man1/$1.1.gz"
  echo "$got"
}
check_version mtsim
check_version mtsim-carpeta
check_version mtsim-lote
installed /usr/share/mtsim/examples/RE_Duvodizid_Ayuda.txt
installed /usr/share/mtsim/web/mtsim.html
installed "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/mtsim/libmtsim_diagram_engine.so"
compgen -G "/usr/share/mtsim/examples/VedOD-*.trn" >/dev/null || fail "the package lacks the examples"
installed /usr/share/icons/hicolor/scalable/apps/mtsim.svg
installed /usr/share/icons/hicolor/48x48/apps/mtsim.png
desktop-file-validate /usr/share/applications/mtsim.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.example.mtsim.metainfo.xml || fail "appstreamcli validate"

step "The installed launcher opens the window in its folder"
folder=$(mktemp -d)
# The window runs until it is closed: still running after some seconds (124) is success.
status=0
xvfb-run -a timeout 10 /usr/bin/mtsim-carpeta "$folder/mtsim" || status=$?
[[ $status -eq 124 ]] || fail "mtsim-carpeta ended with $status instead of showing the window"
[[ -f "$folder/mtsim/Config.dat" && -f "$folder/mtsim/RE_Duvodizid_Ayuda.txt" ]] ||
  fail "mtsim-carpeta did not start the simulator in its seeded folder"
rm -rf "$folder"

step "Removing the package"
apt-get purge -y -qq mtsim >/dev/null
trap - EXIT
[[ ! -e /usr/bin/mtsim ]] || fail "/usr/bin/mtsim is still there after the removal"
step "The package builds, installs, works and leaves"
