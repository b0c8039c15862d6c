#!/usr/bin/env bash
# The page on the emulated phone (390 x 844, pixel ratio 3) against the
# laptop layout (1280 x 800), in one run of headless Chromium: navigation to
# the first frame over LOADS cold loads each (default 20) and the key
# latency over KEYS presses (default 200, PAUSE ms apart, default 50). The
# page's weight is scripts/web-load.sh's. It reports and does not judge.
#   scripts/web-screens.sh [LOADS] [KEYS] [PAUSE]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/web.sh --build >/dev/null
if [[ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]]; then
  (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
fi
node tests/web/bench/screens.js "${1:-20}" "${2:-200}" "${3:-50}"
