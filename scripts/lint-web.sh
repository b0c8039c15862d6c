#!/usr/bin/env bash
# The page's JavaScript checked without running it: ESLint over the page's
# modules and their tests (tests/web/eslint.config.js), no import cycle among
# the modules (scripts/lib/import_cycles.mjs prints their graph), and
# TypeScript's type check of their JSDoc types (src/web/page/tsconfig.json,
# tests/web/tsconfig.json). Both are tests/web's npm packages, pinned in the
# workspace's lock file (package-lock.json). The page's modules import the
# facts shared with the C++ code from the built site, so the page is built
# first (scripts/web.sh --build).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/npm_packages.sh
source scripts/lib/npm_packages.sh

if [[ ! -f build-web/page/shared_facts.js ]]; then
  scripts/web.sh --build >/dev/null
fi
install_npm_packages .

bin=node_modules/.bin
"$bin/eslint" --config tests/web/eslint.config.js src/web/page tests/web scripts/lib
node scripts/lib/import_cycles.mjs >/dev/null
"$bin/tsc" -p src/web/page
"$bin/tsc" -p tests/web
echo "lint-web: ESLint, the import graph and the type check found nothing"
