#!/usr/bin/env bash
# Regenerates the README's gallery with quadrivue-render: one picture of the
# start view of every collection in examples/, an animation strip of the
# global step (one frame per '>' key) joined with ImageMagick, the start view
# of the strip's example as an SVG drawing, at --scale 2 and as a glTF mesh
# (drawn by f3d from the viewer's eye, in a private X server), and its global
# step as a GIF.
#
#   scripts/gallery.sh [path/to/quadrivue-render]
#
# The renderer defaults to the one scripts/test.sh builds. STRIP names the
# example of the strip (default tovTrans1A), STRIP_KEYS its keys.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
render=${1:-$root/build/src/headless/quadrivue-render}
strip=${STRIP:-tovTrans1A}
strip_keys=${STRIP_KEYS:->>>>>>>>}
# The first convert on PATH is not always ImageMagick's.
convert=/usr/bin/convert
gallery=$root/docs/images/gallery

if [[ ! -x $render ]]; then
  echo "gallery: no renderer at $render (build it: cmake --build build)" >&2
  exit 1
fi
if [[ ! -x $convert ]]; then
  echo "gallery: $convert is missing (Debian package imagemagick)" >&2
  exit 1
fi
for tool in f3d Xvfb; do
  if ! command -v "$tool" >/dev/null; then
    echo "gallery: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

shopt -s nullglob
examples=("$root"/examples/*.txt)
if ((${#examples[@]} == 0)); then
  echo "gallery: no collections in $root/examples" >&2
  exit 1
fi

# Everything is made in the scratch directory first, so a failure leaves the
# gallery as it was.
for file in "${examples[@]}"; do
  name=$(basename "$file" .txt)
  "$render" "$file" --out "$work/$name.png" >/dev/null
done

"$render" "$root/examples/$strip.txt" --keys "$strip_keys" --frames --out "$work/frame.png" >/dev/null
"$convert" "$work"/frame-*.png -resize 25% +append +repage -strip \
  -define png:exclude-chunks=date,time "$work/$strip-steps.png"
rm -f "$work"/frame-*.png

"$render" "$root/examples/$strip.txt" --svg "$work/$strip.svg" >/dev/null
"$render" "$root/examples/$strip.txt" --keys "$strip_keys" --video "$work/$strip-steps.gif" \
  --fps 2 >/dev/null
"$render" "$root/examples/$strip.txt" --scale 2 --out "$work/$strip-2x.png" >/dev/null

# The mesh seen as the viewer sees it: its start camera (eye, target, up and
# field of view) at the view's size.
"$render" "$root/examples/$strip.txt" --mesh "$work/$strip.glb" >/dev/null
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
DISPLAY=:$(cat "$work/display") GALLIUM_DRIVER=llvmpipe f3d --output="$work/$strip-mesh.png" \
  --resolution=800,600 --camera-position=-1.6,5,2 --camera-focal-point=0,0,0 \
  --camera-view-up=0,1,0 --camera-view-angle=50 --up=+Y --bg-color=1,1,1 "$work/$strip.glb"
rm "$work/$strip.glb"

mkdir -p "$gallery"
rm -f "$gallery"/*.png "$gallery"/*.svg "$gallery"/*.gif
mv "$work"/*.png "$work"/*.svg "$work"/*.gif "$gallery"/
ls "$gallery"
