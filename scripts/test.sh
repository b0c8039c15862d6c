#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   the same tests under ASan + UBSan, in build-asan/
# The normal build then runs the browser tests and the C++ lint
# (scripts/lint.sh). With QUADRIVUE_WERROR=1 in the environment (CI) every
# compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=lib/werror.sh
source scripts/lib/werror.sh

build_dir=build
cmake_args=("$(werror_option)")
if [[ "${1:-}" == "--sanitize" ]]; then
  build_dir=build-asan
  cmake_args+=(-DQUADRIVUE_SANITIZE=ON -DQUADRIVUE_BENCH=OFF)
fi

# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

scripts/install-deps.sh
# Held to the end: the tests run the binaries the build makes.
lock_build_tree test "$build_dir"
cmake -S . -B "$build_dir" "${cmake_args[@]}"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

# The page in a real browser, against the renderer built above; then the
# lint, over the desktop tree and the web tree the browser tests built.
if [[ "$build_dir" == build ]]; then
  scripts/web-test.sh
  scripts/lint.sh "$build_dir"
fi
