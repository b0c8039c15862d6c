#!/usr/bin/env bash
# Holds the viewer's key against its floor: quadrivue_key_floor replays the
# viewer's own recorded GL calls and console lines for the rot90 collection
# (tests/app/fixtures/streams/rot90_keys.txt) and nothing else. Both run at
# once, each in an Xvfb of its own, built optimised (Release, build-bench/);
# keys go by XTEST to one and then the other, and the medians from a key to
# the report's last line and to the window's next damage are printed with
# the viewer's over the floor's.
#   scripts/key-floor.sh [key count] [pause in ms]
# A measurement, not a test: nothing here passes or fails on time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/private_xvfb.sh
source scripts/lib/private_xvfb.sh
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh
# shellcheck source=lib/bench_tree.sh
source scripts/lib/bench_tree.sh
keys=${1:-200}
pause_ms=${2:-50}
build_bench_targets key-floor quadrivue quadrivue_key_latency quadrivue_key_floor
viewer=$root/$bench_tree/src/desktop/quadrivue
floor=$root/$bench_tree/bench/quadrivue_key_floor
tool=$root/$bench_tree/bench/quadrivue_key_latency
stream=$root/tests/app/fixtures/streams/rot90_keys.txt

work=$(mktemp -d)
mkdir "$work/viewer" "$work/floor"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_pid "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$tool" --write-collection "$work/viewer/tovTrans1A.txt"
for side in viewer floor; do
  start_private_xvfb "$work/$side" || exit 1
  pids+=("$xvfb_pid")
  echo "$DISPLAY" >"$work/$side/name"
  mkfifo "$work/$side/console"
  if [[ $side == viewer ]]; then
    (cd "$work/viewer" && exec "$viewer" >"$work/viewer/console" 2>"$work/viewer/log") &
  else
    "$floor" "$stream" >"$work/floor/console" 2>"$work/floor/log" &
  fi
  pids+=("$!")
done

echo "cores (nproc): $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "first: the viewer; second: quadrivue_key_floor (rot90, global step 3)"
status=0
"$tool" --compare "$work/viewer/console" "$(cat "$work/viewer/name")" \
  "$work/floor/console" "$(cat "$work/floor/name")" --keys "$keys" --pause-ms "$pause_ms" &
tool_pid=$!
pids+=("$tool_pid")
wait "$tool_pid" || status=$?
if ((status != 0)); then
  cat "$work/viewer/log" "$work/floor/log" >&2
  exit "$status"
fi
