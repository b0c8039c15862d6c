#!/usr/bin/env bash
# The scripts as a user meets them: a checkout under a path with a blank, and
# two scripts started at once on its fresh build tree.
#   checkout_with_blank_test.sh SOURCE_DIR
# A copy of SOURCE_DIR (its files known to git, else all but its build trees)
# is made under "quadrivue scripts.XXXXXX/check out". There, two headless
# scripts/run.sh at once must both build, both save the same screenshot, and
# exactly one must say that it waits for the other's build; then the
# manual-page step, and scripts/web.sh --build, must work in that tree.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quadrivue scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy="$work/check out"
mkdir -p "$copy"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -co --exclude-standard -z | sort -zu | xargs -0 cp --parents -t "$copy")
else
  (cd "$source_dir" && tar --exclude='./build*' --exclude=node_modules -cf - .) | tar -xf - -C "$copy"
fi

for run in 1 2; do
  env -u DISPLAY QUADRIVUE_SCREENSHOT="$work/shot $run.png" "$copy/scripts/run.sh" \
    >"$work/run$run.out" 2>"$work/run$run.err" &
  eval "pid$run=\$!"
done
status1=0
status2=0
wait "$pid1" || status1=$?
wait "$pid2" || status2=$?
for run in 1 2; do
  status_var="status$run"
  if [[ ${!status_var} -ne 0 ]]; then
    cat "$work/run$run.err" >&2
    fail "run.sh number $run ended with status ${!status_var}"
  fi
  [[ "$(tail -n 1 "$work/run$run.out")" == "$work/shot $run.png" ]] ||
    fail "run.sh number $run ended on '$(tail -n 1 "$work/run$run.out")', not its screenshot's path"
done
cmp -s "$work/shot 1.png" "$work/shot 2.png" || fail "the two screenshots differ"
waiting="run: waiting for another script that builds in $copy/build"
waited=$(cat "$work/run1.err" "$work/run2.err" | grep -cxF -- "$waiting" || true)
[[ $waited -eq 1 ]] || {
  cat "$work/run1.err" "$work/run2.err" >&2
  fail "'$waiting' was said $waited times, not once"
}

# help2man runs the renderer through a shell.
cmake --build "$copy/build" --target quadrivue_install_data >"$work/pages.log" 2>&1 || {
  tail -n 30 "$work/pages.log" >&2
  fail "the manual pages, icons and changelog were not made"
}
zcat "$copy/build/packaging/quadrivue-render.1.gz" | grep -qx 'quadrivue-render \\- .*' ||
  fail "quadrivue-render.1 names no quadrivue-render"

# The web build force-includes a header by its path.
page=$("$copy/scripts/web.sh" --build) || fail "scripts/web.sh --build failed"
[[ $page == "$copy/build-web/index.html" && -s $page && -s "$copy/build-web/quadrivue.wasm" ]] ||
  fail "scripts/web.sh --build printed '$page' and made no page there"
