# Sourced by the measuring scripts that run programs of the bench preset's
# tree (Release, build-bench/). Needs build_lock.sh sourced first and the
# working directory at the checkout's top.

# build_bench_targets NAME TARGET...: builds TARGETs in build-bench/, which
# it installs what is missing for, configures and locks under NAME; or, with
# QUADRIVUE_BENCH_TREE=DIR, in a build already made there (another
# checkout's, for figures before a change), as it is. Sets bench_tree to the
# tree's path from the top.
build_bench_targets() {
  local name=$1
  shift
  bench_tree=${QUADRIVUE_BENCH_TREE:-build-bench}
  if [[ -z ${QUADRIVUE_BENCH_TREE:-} ]]; then
    scripts/install-deps.sh
    lock_build_tree "$name" build-bench
    cmake --preset bench >/dev/null
  fi
  cmake --build "$bench_tree" -j "$(nproc)" --target "$@" >/dev/null
}
