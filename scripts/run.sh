#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on an example
# collection, read as tovTrans1A.txt from its working directory.
#   scripts/run.sh [EXAMPLE]   EXAMPLE: a file in examples/ (default tovTrans1A.txt)
# With no usable display the viewer runs under a private Xvfb instead; the
# script saves a screenshot (to $QUADRIVUE_SCREENSHOT, default
# build/quadrivue-screenshot.png), prints its path and ends everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/private_xvfb.sh
source "$root/scripts/lib/private_xvfb.sh"
# shellcheck source=lib/build_lock.sh
source "$root/scripts/lib/build_lock.sh"
example=${1:-tovTrans1A.txt}
if [[ ! -f "$root/examples/$example" ]]; then
  echo "run: no example $example in $root/examples" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"
# The same build directory and options as scripts/test.sh, so the two share it.
lock_build_tree run "$root/build"
cmake -S "$root" --preset release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target quadrivue >/dev/null
unlock_build_tree
viewer="$root/build/src/desktop/quadrivue"

# The viewer reads tovTrans1A.txt from where it runs: the examples directory
# for the default, a scratch directory holding a copy for any other.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quadrivue-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
run_dir="$root/examples"
if [[ "$example" != tovTrans1A.txt ]]; then
  cp "$root/examples/$example" "$scratch/tovTrans1A.txt"
  run_dir=$scratch
fi

display_usable() {
  [[ -n "${DISPLAY:-}" ]] && timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1
}

if display_usable; then
  cd "$run_dir"
  if [[ "$run_dir" == "$root/examples" ]]; then
    rm -rf "$scratch"
    exec "$viewer"
  fi
  "$viewer" &
  viewer_pid=$!
  end_viewer() {
    trap '' TERM INT
    kill -TERM "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" || true
    rm -rf "$scratch"
  }
  trap end_viewer EXIT
  wait "$viewer_pid"
  exit
fi

echo "run: no usable display (DISPLAY='${DISPLAY:-}'), running the viewer headless under a private Xvfb"

xvfb_pid=
viewer_pid=
stop() {
  trap '' TERM INT
  stop_pid "$viewer_pid"
  stop_pid "$xvfb_pid"
  rm -rf "$scratch"
}
trap stop EXIT

start_private_xvfb "$scratch" || exit 1

rule='=============================='
frames() { grep -cx -- "$rule" "$scratch/stdout.txt" 2>/dev/null || true; }
wait_frames() {
  for _ in $(seq 1000); do
    (($(frames) >= $1)) && return 0
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "run: the viewer drew no frame" >&2
  cat "$scratch/stdout.txt.err" >&2 || true
  exit 1
}

(cd "$run_dir" && exec "$viewer") >"$scratch/stdout.txt" 2>"$scratch/stdout.txt.err" &
viewer_pid=$!
wait_frames 1
window=$(xdotool search --name '^Quadrivue XYQZ\. Meridian-Affine\. ' | head -n 1)
xdotool windowfocus --sync "$window"
# The window system may have the viewer draw its start more than once, and
# each report is written before its buffer swap. 'o' draws a frame told apart
# from the start's, after every start frame; 'l' turns it back, and a key
# without an action draws that picture again: once its frame is reported, the
# picture before it is on screen.
xdotool key o
for _ in $(seq 1000); do
  grep -qx 'Gipermeridian #2 of 15' "$scratch/stdout.txt" && break
  sleep 0.01
done
begun=$(grep -cx -- '           Start Draw           ' "$scratch/stdout.txt" || true)
wait_frames "$begun"
xdotool key l z
wait_frames $((begun + 2))

shot=${QUADRIVUE_SCREENSHOT:-$root/build/quadrivue-screenshot.png}
mkdir -p "$(dirname "$shot")"
# Without time stamps, so the same picture gives the same bytes.
xwd -id "$window" -silent | /usr/bin/convert xwd:- -strip -define png:exclude-chunks=date,time "png:$shot"
echo "$shot"
