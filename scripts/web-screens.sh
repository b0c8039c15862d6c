#!/usr/bin/env bash
# The page on the emulated phone (390 x 844, pixel ratio 3) against the
# laptop layout (1280 x 800) and a full HD screen (1920 x 1080, where the view
# is larger than 800 x 600), in one run of headless Chromium: navigation to
# the first frame over LOADS cold loads each (default 20) and the key
# latency over KEYS presses (default 200, PAUSE ms apart, default 50). The
# page's weight is scripts/web-load.sh's. It reports and does not judge.
#   scripts/web-screens.sh [LOADS] [KEYS] [PAUSE]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/npm_packages.sh
source scripts/lib/npm_packages.sh
scripts/install-deps.sh
scripts/web.sh --build >/dev/null
install_npm_packages .
node tests/web/bench/screens.js "${1:-20}" "${2:-200}" "${3:-50}"
