#!/usr/bin/env bash
# Builds the benchmarks optimised (Release, in build-bench/) and runs them side
# by side: every benchmark's median of five repetitions, then the three ratios
# the frame is held to. Extra arguments go to the benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=Composed
# Exits 2 when a ratio misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUADRIVUE_TESTS=OFF \
  -DQUADRIVUE_BENCH=ON -DQUADRIVUE_SANITIZE=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target quadrivue_bench >/dev/null

echo "cores (nproc): $(nproc)"
exec build-bench/bench/quadrivue_bench --benchmark_repetitions=5 "$@"
