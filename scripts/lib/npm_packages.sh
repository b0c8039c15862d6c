# Sourced by the scripts that run the page's checks, tests and tools: the
# page's npm workspace (package.json here at the root, with one lock file
# for the site's build and the page's tests) installed into node_modules/.

# Installs the packages from the lock file when they are missing or out of
# date: npm writes node_modules/.package-lock.json at every install, so a
# lock file newer than it means they must be installed again.
install_npm_packages() {
  local root=$1
  if [[ ! $root/node_modules/.package-lock.json -nt $root/package-lock.json ]]; then
    (cd "$root" && npm ci --no-audit --no-fund >/dev/null)
  fi
}
