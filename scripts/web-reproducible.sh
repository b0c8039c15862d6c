#!/usr/bin/env bash
# The page is reproducible: two clones of one commit, at two paths of
# different depths, build the same site byte for byte (scripts/web.sh
# --build in each, its desktop renderer and its npm packages included).
#   scripts/web-reproducible.sh [COMMIT]   the commit (default HEAD)
# The clones are made from this repository and removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clones=("$work/a" "$work/deeper/path/b")
for clone in "${clones[@]}"; do
  git clone --quiet --no-checkout "$root" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  "$clone/scripts/web.sh" --build >/dev/null
done
sites=("${clones[0]}/build-web" "${clones[1]}/build-web")
if ! diff -r "${sites[@]}" >"$work/diff.txt"; then
  echo "web-reproducible: the sites of ${commit:0:12} differ between the clones:" >&2
  head -n 40 "$work/diff.txt" >&2
  exit 1
fi
echo "web-reproducible: both clones of ${commit:0:12} built the same $(find "${sites[0]}" -type f | wc -l) files"
