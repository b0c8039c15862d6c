#!/usr/bin/env bash
# The browser tests: builds the page into build-web/ (scripts/web.sh --build),
# installs the page's npm packages (package.json, one workspace with the
# site's build) from their lock file when they are missing or out of date, and runs tests/web with Node's test runner: the unit tests
# of the page's modules (tests/web/unit), then the page in headless
# Chromium. The browser tests compare the page with build/'s
# quadrivue-render, so the desktop build must be there first (scripts/test.sh
# runs this after it).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/npm_packages.sh
source scripts/lib/npm_packages.sh

scripts/install-deps.sh
if [[ ! -x build/src/headless/quadrivue-render ]]; then
  echo "web-test: build/src/headless/quadrivue-render is missing; run scripts/test.sh" >&2
  exit 1
fi
scripts/web.sh --build

install_npm_packages .

# Lint and types, then the page's pure modules in Node, as the site serves
# them: seconds, and no browser.
scripts/lint-web.sh
node --test tests/web/unit/
# A test that hangs fails after the limit instead of stopping the run.
node --test --test-timeout=180000 tests/web/*.test.js
