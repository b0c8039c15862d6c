#!/usr/bin/env bash
# The viewer in the browser. Installs what is missing, then builds the page
# with Emscripten into build-web/ (the page is build-web/index.html; the
# CMake tree is build-emscripten/).
#   scripts/web.sh              build, then serve build-web/ on 127.0.0.1 at
#                               a free port and print the URL (Ctrl-C ends it)
#   scripts/web.sh --build      only build, and print the page's path
#   scripts/web.sh --shot FILE  build, serve, screenshot the page (PNG) in
#                               headless Chromium ($CHROMIUM, else chromium
#                               on PATH) and end the server
#   scripts/web.sh --phone-shot FILE
#                               the same on a 390 x 844 screen at three
#                               device pixels a CSS pixel
#   scripts/web.sh --editor-shot FILE
#                               the collection editor after a few steps
#                               and a record added (tests/web/docs)
#   scripts/web.sh --layout-shots DIR
#                               the same on the five screens the page's room
#                               is tried on, light and dark, into DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/private_xvfb.sh
source "$root/scripts/lib/private_xvfb.sh"
# shellcheck source=lib/web_server.sh
source "$root/scripts/lib/web_server.sh"
# shellcheck source=lib/build_lock.sh
source "$root/scripts/lib/build_lock.sh"
# shellcheck source=lib/npm_packages.sh
source "$root/scripts/lib/npm_packages.sh"
site="$root/build-web"
tree="$root/build-emscripten"

usage() {
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

mode=serve
shot=
screen=(--window-size=1320,1000)
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --editor-shot | --layout-shots)
    [[ $# -eq 2 && -n "$2" ]] || usage
    mode=${1#--}
    shot=$(realpath -m "$2")
    ;;
  --shot | --phone-shot)
    [[ $# -eq 2 && -n "$2" ]] || usage
    if [[ $1 == --phone-shot ]]; then
      screen=(--window-size=390,844 --force-device-scale-factor=3)
    fi
    mode=shot
    shot=$(realpath -m "$2")
    ;;
  *) usage ;;
esac
[[ $mode == shot || $mode == editor-shot || $mode == layout-shots || $# -le 1 ]] || usage

"$root/scripts/install-deps.sh"

# The icons and the preview picture are drawn by the desktop renderer, from
# the tree that scripts/test.sh and scripts/run.sh build (its preset).
lock_build_tree web "$root/build"
mkdir -p "$tree"
log="$tree/web-build.log"
{ cmake -S "$root" --preset release && cmake --build "$root/build" -j "$(nproc)" --target quadrivue-render; } \
  >"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
renderer="$root/build/src/headless/quadrivue-render"
[[ -x $renderer ]] || { echo "web: the desktop build made no $renderer" >&2; exit 1; }
unlock_build_tree

# Built for size (the page's first frame waits for every byte of it), with
# the toolchain and the renderer above: all of it the web preset's
# (CMakePresets.json).
lock_build_tree web "$tree"
(cd "$root" && cmake --preset web && cmake --build --preset web) >>"$log" 2>&1 ||
  { tail -n 40 "$log" >&2; exit 1; }
unlock_build_tree

if [[ $mode == build ]]; then
  echo "$site/index.html"
  exit 0
fi

# The editor's pictures need the DevTools protocol: the browser tests' own
# packages drive them.
if [[ $mode == editor-shot ]]; then
  install_npm_packages "$root"
  mkdir -p "$(dirname "$shot")"
  node "$root/tests/web/docs/editor_shot.js" "$site" "$shot"
  echo "$shot"
  exit 0
fi
if [[ $mode == layout-shots ]]; then
  install_npm_packages "$root"
  node "$root/tests/web/docs/layout_shots.js" "$site" "$shot"
  exit 0
fi

serve_from_scratch quadrivue-web "$site" || exit 1
url=$server_url

if [[ $mode == serve ]]; then
  echo "$url"
  wait "$server_pid"
  exit
fi

find_chromium || exit 1
flags=(--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader --no-first-run
  --disable-background-networking --disable-component-update --disable-sync
  --user-data-dir="$scratch/profile" --hide-scrollbars "${screen[@]}")
if [[ $(id -u) -eq 0 ]]; then flags+=(--no-sandbox); fi
mkdir -p "$(dirname "$shot")"
# The page's loading and its first frame run in the budget of virtual time.
timeout 120 "$chromium" "${flags[@]}" --virtual-time-budget=10000 \
  --screenshot="$scratch/shot.png" "$url" >"$scratch/chromium.log" 2>&1 || true
if [[ ! -s "$scratch/shot.png" ]]; then
  echo "web: chromium made no screenshot" >&2
  tail -n 20 "$scratch/chromium.log" >&2
  exit 1
fi
mv "$scratch/shot.png" "$shot"
echo "$shot"
