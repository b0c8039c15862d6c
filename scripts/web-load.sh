#!/usr/bin/env bash
# The page's figures: the weight of what a first visit fetches (bytes of
# WASM, JS and the rest, raw, gzipped and brotli), the requests before the
# first frame and the time from navigation to it over LOADS cold loads
# (default 20) in headless Chromium, as the machine is and on a slow phone,
# served with gzip, and the phone served with brotli too, each phone row
# against its network floor. It reports and does not judge.
#   scripts/web-load.sh [LOADS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/private_xvfb.sh
source "$root/scripts/lib/private_xvfb.sh"
# shellcheck source=lib/web_server.sh
source "$root/scripts/lib/web_server.sh"
loads=${1:-20}

site=$("$root/scripts/web.sh" --build)
site=$(dirname "$site")
find_chromium || exit 1

echo "cores (nproc): $(nproc)" >&2
node "$root/bench/web/page_load.mjs" "$site" "$chromium" "$loads"
