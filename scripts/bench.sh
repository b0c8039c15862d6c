#!/usr/bin/env bash
# Builds the benchmarks optimised (Release, in build-bench/) and runs them side
# by side: every benchmark's median of five repetitions, then three ratios.
# Extra arguments go to the benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=Composed
#   scripts/bench.sh --benchmark_format=json > bench.json
# It reports and does not judge: the status is 0 whenever the benchmarks ran.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

scripts/install-deps.sh
lock_build_tree bench build-bench
cmake --preset bench >/dev/null
cmake --build build-bench -j "$(nproc)" --target quadrivue_bench >/dev/null

# On standard error, so that a JSON or CSV report on standard output stays whole.
echo "cores (nproc): $(nproc)" >&2
exec build-bench/bench/quadrivue_bench --benchmark_repetitions=5 "$@"
