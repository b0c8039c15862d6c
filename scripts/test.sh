#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   the same tests under ASan + UBSan, in build-asan/
# The normal build then runs the browser tests and the C++ lint
# (scripts/lint.sh). With QUADRIVUE_WERROR=1 in the environment (CI) every
# compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

# The trees and their options are CMakePresets.json's.
preset=release
build_dir=build
if [[ "${1:-}" == "--sanitize" ]]; then
  preset=sanitize
  build_dir=build-asan
fi

# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

scripts/install-deps.sh
# Held to the end: the tests run the binaries the build makes.
lock_build_tree test "$build_dir"
cmake --preset "$preset"
cmake --build "$build_dir" -j "$(nproc)"
# The page too, before the tests: the install and the package hold its
# one-file form, and the web build draws its icons with the renderer above.
if [[ "$build_dir" == build ]]; then
  scripts/web.sh --build >/dev/null
fi
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

# The page in a real browser, against the renderer built above; then the
# lint, over the desktop tree and the web tree the browser tests built.
if [[ "$build_dir" == build ]]; then
  scripts/web-test.sh
  scripts/lint.sh "$build_dir"
fi
