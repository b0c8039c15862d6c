#!/usr/bin/env bash
# Measures how fast the page answers key presses in headless Chromium, next
# to the desktop viewer: builds the page (scripts/web.sh --build), writes the
# rot90 collection (90 SteppedRotate records) with the desktop's latency
# tool, loads it into the page, presses 'r' and 'f' in turn (after three
# untimed '>' for global step 3) and prints the median and 95th percentile
# time from a key event to the last line of its frame's report in the
# console pane, and the time the browser alone takes to hand a key to a
# blank page; then the same key figures of the desktop viewer from
# scripts/responsiveness.sh.
#   scripts/web-responsiveness.sh [key count] [pause in ms]
# A measurement, not a test: nothing here passes or fails on time.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/build_lock.sh
source scripts/lib/build_lock.sh
# shellcheck source=lib/npm_packages.sh
source scripts/lib/npm_packages.sh
keys=${1:-200}
pause_ms=${2:-50}

scripts/install-deps.sh
lock_build_tree web-responsiveness build-bench
cmake --preset bench >/dev/null
cmake --build build-bench -j "$(nproc)" --target quadrivue_key_latency >/dev/null
scripts/web.sh --build >/dev/null
install_npm_packages .

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bench/quadrivue_key_latency --write-collection "$work/rot90.txt"

echo "In the browser:"
node tests/web/bench/key_latency.js "$work/rot90.txt" "$keys" "$pause_ms"
echo
echo "On the desktop:"
scripts/responsiveness.sh "$keys" "$pause_ms"
