#!/usr/bin/env bash
# Builds the Debian package tarnowen_<version>_<arch>.deb: a tree of its own
# configured for /usr, with the executable in /usr/games as Debian keeps
# games (the game is built knowing its data folder there), then CPack.
#   scripts/build_deb.sh [build dir]     (default: build-deb)
# Prints the package's path.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
dir=$(realpath -m "${1:-$TOP/build-deb}")
# Debian's own compiler and linker flags, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
build_tree "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF >/dev/null
rm -f "$dir"/tarnowen_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/tarnowen_*.deb
