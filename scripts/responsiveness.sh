#!/usr/bin/env bash
# Measures how fast the real viewer answers key presses: builds it optimised
# (Release, in build-bench/), runs it in a private Xvfb with the rot90
# collection (90 SteppedRotate records, the longest a file can hold), sends
# 200 key presses through XTEST one at a time and prints the median and 95th
# percentile time from a key event to the last line of its frame's console
# report. Each key is sent 50 ms after the previous report, when the viewer
# has rendered and is idle again; a pause of 0 sends it at once instead.
#   scripts/responsiveness.sh [key count] [pause in ms]
# A measurement, not a test: nothing here passes or fails on time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
keys=${1:-200}
pause_ms=${2:-50}

scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUADRIVUE_TESTS=OFF \
  -DQUADRIVUE_BENCH=ON -DQUADRIVUE_SANITIZE=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target quadrivue quadrivue_key_latency >/dev/null
viewer=$root/build-bench/src/app/quadrivue
tool=$root/build-bench/bench/quadrivue_key_latency

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
tool_pid=

# TERM, a short grace, then KILL: by process id only, on every way out.
stop() {
  local pid=$1
  [[ -n $pid ]] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$tool_pid"
  stop "$viewer_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$tool" --write-collection "$work/tovTrans1A.txt"

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 500); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.01
done
[[ -s $work/display ]] || { echo "responsiveness: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
export GALLIUM_DRIVER=llvmpipe

# The viewer's standard output reaches the tool through a pipe, line by line.
mkfifo "$work/console"
(cd "$work" && exec "$viewer" >"$work/console" 2>"$work/viewer.log") &
viewer_pid=$!

echo "cores (nproc): $(nproc)"
# In the background, so that a signal to this script is handled at once.
"$tool" --keys "$keys" --pause-ms "$pause_ms" <"$work/console" &
tool_pid=$!
status=0
wait "$tool_pid" || status=$?
tool_pid=
if ((status != 0)); then
  cat "$work/viewer.log" >&2
  exit "$status"
fi
