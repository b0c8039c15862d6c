#!/usr/bin/env bash
# Holds quadrivue-render's numbered PNGs (--frames) against the same frames
# as one MP4 (--video), at several counts: tovTrans1A with "><" played to
# COUNT frames, the start included, built optimised (Release, build-bench/).
# The runs take turns, one of each in every round, so that the load of a
# shared machine falls on each alike; the medians and their quotient are
# printed for each count. QUADRIVUE_RENDER_BEFORE=PATH adds a third run to
# every round, --frames by another build (the figures before a change).
#   scripts/frames-video.sh [rounds] [count...]     # 3 rounds of 201, 1000, 10000
# A measurement, not a test: nothing here passes or fails on time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh
# shellcheck source=lib/bench_tree.sh
source scripts/lib/bench_tree.sh
rounds=${1:-3}
shift || true
counts=("$@")
((${#counts[@]} > 0)) || counts=(201 1000 10000)
build_bench_targets frames-video quadrivue-render quadrivue-render-video
renderer=$root/$bench_tree/src/headless/quadrivue-render
before=${QUADRIVUE_RENDER_BEFORE:-}
collection=$root/examples/tovTrans1A.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Seconds of one run of PROGRAM with ARGS in a fresh directory. The files
# are kept until the end: ext4 allocates no inode freed a moment before, so
# a run right after thousands of files were removed would make its files
# slowly, which no run of the renderer's own does.
runs=0
seconds_of() {
  local program=$1 start end dir
  shift
  runs=$((runs + 1))
  dir=$work/run-$runs
  mkdir "$dir"
  start=$(date +%s.%N)
  if ! (cd "$dir" && "$program" "$collection" "$@" >/dev/null 2>"$work/err"); then
    cat "$work/err" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "cores (nproc): $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg), rounds: $rounds"
printf '%-7s %12s %12s %7s' frames "--frames s" "--video s" ratio
[[ -n $before ]] && printf ' %12s %7s' "before s" ratio
echo
for count in "${counts[@]}"; do
  keys=$(printf '><%.0s' $(seq 1 $((count / 2))))
  keys=${keys:0:$((count - 1))}
  : >"$work/frames"
  : >"$work/video"
  : >"$work/before"
  for ((round = 0; round < rounds; ++round)); do
    seconds_of "$renderer" --keys "$keys" --frames --out f.png >>"$work/frames"
    seconds_of "$renderer" --keys "$keys" --video v.mp4 >>"$work/video"
    if [[ -n $before ]]; then
      seconds_of "$before" --keys "$keys" --frames --out f.png >>"$work/before"
    fi
  done
  frames=$(median <"$work/frames")
  video=$(median <"$work/video")
  printf '%-7s %12.3f %12.3f %7.2f' "$count" "$frames" "$video" "$(echo "$frames / $video" | bc -l)"
  if [[ -n $before ]]; then
    old=$(median <"$work/before")
    printf ' %12.3f %7.2f' "$old" "$(echo "$old / $video" | bc -l)"
  fi
  echo
done
echo "the ratios: --frames over --video (and the other build's --frames over --video)"
