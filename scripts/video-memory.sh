#!/usr/bin/env bash
# Peak resident memory of quadrivue-render's videos against a PNG run's:
# tovTrans1A with 200 keys (201 frames) at scale 1 as one PNG, --frames, and
# --video MP4, WebM and GIF, each run under /usr/bin/time -v (its "Maximum
# resident set size"), the runs taking turns; then the peak of address space
# (VmPeak, sampled every 50 ms) of an MP4 of 40 keys at --scale 4. Prints the
# medians of ROUNDS runs, each video's ratio to the PNG run, and wall times.
#   scripts/video-memory.sh [rounds]             # 3 rounds
# QUADRIVUE_BENCH_TREE=DIR measures a build already made there.
# A measurement, not a test: nothing here passes or fails on its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh
# shellcheck source=lib/bench_tree.sh
source scripts/lib/bench_tree.sh
rounds=${1:-3}
build_bench_targets video-memory quadrivue-render quadrivue-render-video
renderer=$root/$bench_tree/src/headless/quadrivue-render
collection=$root/examples/tovTrans1A.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

keys=$(printf '><%.0s' $(seq 1 100))

# "KB SECONDS" of one run with ARGS, in a fresh directory.
runs=0
measure() {
  local dir
  runs=$((runs + 1))
  dir=$work/run-$runs
  mkdir "$dir"
  if ! (cd "$dir" && /usr/bin/time -v -o "$work/time" "$renderer" "$collection" "$@" \
    >/dev/null 2>"$work/err"); then
    cat "$work/err" "$work/time" >&2
    exit 1
  fi
  awk -F': ' '/Maximum resident set size/ { kb = $2 }
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0
      for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
    END { print kb, s }' "$work/time"
  rm -rf "$dir"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

names=(png frames mp4 webm gif)
declare -A args=(
  [png]="--out p.png"
  [frames]="--frames --out f.png"
  [mp4]="--video v.mp4"
  [webm]="--video v.webm"
  [gif]="--video v.gif"
)
for name in "${names[@]}"; do : >"$work/$name"; done
for ((round = 0; round < rounds; ++round)); do
  for name in "${names[@]}"; do
    run_args=${args[$name]}
    # shellcheck disable=SC2086
    measure --keys "$keys" $run_args >>"$work/$name"
  done
done

echo "cores (nproc): $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg), rounds: $rounds"
printf '%-8s %12s %8s %10s\n' run "peak RSS MB" "/ PNG" "wall s"
png_kb=$(cut -d' ' -f1 "$work/png" | median)
for name in "${names[@]}"; do
  kb=$(cut -d' ' -f1 "$work/$name" | median)
  seconds=$(cut -d' ' -f2 "$work/$name" | median)
  printf '%-8s %12.1f %8.2f %10.2f\n' "$name" "$(echo "$kb / 1024" | bc -l)" \
    "$(echo "$kb / $png_kb" | bc -l)" "$seconds"
done

# The address space's peak, which /usr/bin/time does not give.
dir=$work/scale4
mkdir "$dir"
(cd "$dir" && exec "$renderer" "$collection" --scale 4 --keys "${keys:0:40}" --video v.mp4 \
  >/dev/null 2>"$work/err") &
pid=$!
peak=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(awk '/^VmPeak:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n $now ]] && ((now > peak)) && peak=$now
  sleep 0.05
done
wait "$pid" || {
  cat "$work/err" >&2
  exit 1
}
printf 'MP4 at --scale 4: address space %.0f MB\n' "$(echo "$peak / 1024" | bc -l)"
