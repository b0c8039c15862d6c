#!/usr/bin/env bash
# The build lock as the scripts use it: a tree that a script has let go of
# (scripts/run.sh before the viewer, scripts/web.sh before its server) is
# locked again by a script started after that, and another tree the script
# holds stays named as held.
#   build_lock_test.sh SOURCE_DIR
set -euo pipefail
lib="$1/scripts/lib/build_lock.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quadrivue lock.XXXXXX")
child=
trap 'if [[ -n $child ]]; then kill "$child" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# shellcheck source=../../scripts/lib/build_lock.sh
source "$lib"
held="$work/held tree"
mkdir -p "$held"
held=$(cd "$held" && pwd)
QUADRIVUE_BUILD_LOCKS=":$held"
tree="$work/build"
lock_build_tree outer "$tree"
unlock_build_tree
[[ $QUADRIVUE_BUILD_LOCKS == ":$held" ]] ||
  fail "after the unlock the held trees are '$QUADRIVUE_BUILD_LOCKS', not ':$held'"

# A later script that builds there takes the lock, and holds it while it
# builds (here: until it is ended).
bash -c 'source "$1"; lock_build_tree inner "$2"; touch "$2/locked"; sleep 600' _ "$lib" "$tree" &
child=$!
for _ in $(seq 600); do
  [[ -e "$tree/locked" ]] && break
  kill -0 "$child" 2>/dev/null || fail "the later script ended before it built"
  sleep 0.05
done
[[ -e "$tree/locked" ]] || fail "the later script never came to build"
if flock -n "$tree/.build-lock" true; then
  fail "the later script builds in $tree without its lock"
fi
