#!/usr/bin/env bash
# Builds the collection reader's fuzz target (clang, libFuzzer, ASan + UBSan)
# in build-fuzz/ and runs it for SECONDS on a copy of the seed corpus, the
# test fixtures. Fails on any finding; nothing is written to the source tree.
#   scripts/fuzz.sh [SECONDS]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

seconds=${1:-60}
build_dir=build-fuzz

scripts/install-deps.sh
# Held to the end: the run works in the tree too.
lock_build_tree fuzz "$build_dir"
cmake --preset fuzz
cmake --build "$build_dir" --target affine_reader_fuzz -j "$(nproc)"

run_dir=$build_dir/fuzz-run
rm -rf "$run_dir"
mkdir -p "$run_dir/corpus" "$run_dir/artifacts"
cp tests/affine/fixtures/*.txt "$run_dir/corpus/"

cd "$run_dir"
# A hang is a finding too: no input of a few kilobytes takes seconds.
../fuzz/affine_reader_fuzz corpus \
  -max_total_time="$seconds" -timeout=10 -artifact_prefix=artifacts/ -print_final_stats=1
if [[ -n "$(ls -A artifacts)" ]]; then
  echo "fuzz: findings in $run_dir/artifacts" >&2
  exit 1
fi
