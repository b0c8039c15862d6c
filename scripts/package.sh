#!/usr/bin/env bash
# Builds the Debian package of Quadrivue from the build tree that
# scripts/test.sh uses, as build/quadrivue_VERSION_ARCH.deb, and prints its
# path. Its Depends are computed from the binaries (dpkg-shlibdeps) plus
# xvfb, which the renderer runs. Install it with: apt install ./build/quadrivue_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

scripts/install-deps.sh
lock_build_tree package build
cmake --preset release >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
# The package holds the web build's page in one file.
scripts/web.sh --build >/dev/null
# CPack's progress goes to standard error; standard output is the path alone.
cpack --config build/CPackConfig.cmake -B build >&2

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)
package="$root/build/quadrivue_${version}_$(dpkg --print-architecture).deb"
if [[ -z $version || ! -f $package ]]; then
  echo "package: CPack made no $package" >&2
  exit 1
fi
echo "$package"
