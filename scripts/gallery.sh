#!/usr/bin/env bash
# Regenerates the README's gallery with quadrivue-render: one picture of the
# start view of every collection in examples/, an animation strip of the
# global step (one frame per '>' key) joined with ImageMagick, the start view
# of the strip's example as an SVG drawing and at --scale 2, and its global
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

mkdir -p "$gallery"
rm -f "$gallery"/*.png "$gallery"/*.svg "$gallery"/*.gif
mv "$work"/*.png "$work"/*.svg "$work"/*.gif "$gallery"/
ls "$gallery"
