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
# shellcheck source=lib/private_xvfb.sh
source scripts/lib/private_xvfb.sh
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh
keys=${1:-200}
pause_ms=${2:-50}

scripts/install-deps.sh
lock_build_tree responsiveness build-bench
cmake --preset bench >/dev/null
cmake --build build-bench -j "$(nproc)" --target quadrivue quadrivue_key_latency >/dev/null
viewer=$root/build-bench/src/desktop/quadrivue
tool=$root/build-bench/bench/quadrivue_key_latency

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
tool_pid=

cleanup() {
  stop_pid "$tool_pid"
  stop_pid "$viewer_pid"
  stop_pid "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$tool" --write-collection "$work/tovTrans1A.txt"

start_private_xvfb "$work" || exit 1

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
