#!/usr/bin/env bash
# The page's figures: its weight (bytes of WASM, JS and the rest, raw and
# gzipped) and the time from navigation to its first frame over LOADS cold
# loads (default 20) in headless Chromium. It reports and does not judge.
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

serve_from_scratch quadrivue-web-load "$site" || exit 1
echo "cores (nproc): $(nproc)" >&2
node "$root/bench/web/page_load.mjs" "$site" "$server_url" "$chromium" "$loads"
