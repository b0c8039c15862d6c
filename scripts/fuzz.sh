#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside files (clang, libFuzzer,
# ASan + UBSan) in build-fuzz/ and runs each for SECONDS on a copy of its seed
# corpus: the collection reader on the test fixtures, the lesson reader on
# the shipped lessons. Fails on any finding; nothing is written to the source
# tree.
#   scripts/fuzz.sh [SECONDS]     (default 60, for each target)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh

seconds=${1:-60}
build_dir=build-fuzz

scripts/install-deps.sh
# Held to the end: the runs work in the tree too.
lock_build_tree fuzz "$build_dir"
cmake --preset fuzz
cmake --build "$build_dir" --target affine_reader_fuzz lesson_reader_fuzz -j "$(nproc)"

# fuzz_one TARGET SEED...: a run of TARGET in a folder of its own.
fuzz_one() {
  local target=$1 run_dir=$build_dir/fuzz-run/$1
  shift
  rm -rf "$run_dir"
  mkdir -p "$run_dir/corpus" "$run_dir/artifacts"
  cp "$@" "$run_dir/corpus/"
  # A hang is a finding too: no input of a few kilobytes takes seconds.
  (cd "$run_dir" && "$OLDPWD/$build_dir/fuzz/$target" corpus \
    -max_total_time="$seconds" -timeout=10 -artifact_prefix=artifacts/ -print_final_stats=1)
  if [[ -n "$(ls -A "$run_dir/artifacts")" ]]; then
    echo "fuzz: findings in $run_dir/artifacts" >&2
    return 1
  fi
}

fuzz_one affine_reader_fuzz tests/affine/fixtures/*.txt
fuzz_one lesson_reader_fuzz lessons/*.md
