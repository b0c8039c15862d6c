#!/usr/bin/env bash
# The page's JavaScript checked without running it: ESLint over the page's
# modules and their tests (tests/web/eslint.config.js), no import cycle among
# the modules (scripts/lib/import_cycles.mjs prints their graph), and TypeScript's type
# check of their JSDoc types (src/web/page/tsconfig.json, tests/web/
# tsconfig.json). Both come from tests/web's npm packages, pinned in its lock
# file. The page's modules import the facts shared with the C++ code from the
# built site, so the page is built first (scripts/web.sh --build).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ! -f build-web/page/shared_facts.js ]]; then
  scripts/web.sh --build >/dev/null
fi
# npm writes node_modules/.package-lock.json at every install, so a lock file
# newer than it means the packages must be installed again.
if [[ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi

bin=tests/web/node_modules/.bin
"$bin/eslint" --config tests/web/eslint.config.js src/web/page tests/web scripts/lib
node scripts/lib/import_cycles.mjs >/dev/null
"$bin/tsc" -p src/web/page
"$bin/tsc" -p tests/web
echo "lint-web: ESLint, the import graph and the type check found nothing"
