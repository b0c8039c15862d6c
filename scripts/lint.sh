#!/usr/bin/env bash
# The C++ habits, checked: clang-format (.clang-format) over every C++ file,
# and clang-tidy (.clang-tidy) over every source of src/, eight at a time,
# with a build tree's compilation database. scripts/test.sh runs it after
# its build.
#   scripts/lint.sh [BUILD_DIR]   the tree of compile_commands.json
#                                 (default build/)
# The web platform layer (src/web/platform/*.cpp) is compiled only by
# Emscripten; its sources are checked too when the web build's tree
# (build-emscripten/, made by scripts/web.sh) has a database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
web_tree=$root/build-emscripten
cd "$root"

mapfile -d '' -t cxx < <(find src tests bench fuzz -name node_modules -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
clang-format --dry-run -Werror "${cxx[@]}"

if [[ ! -f $build_dir/compile_commands.json ]]; then
  echo "lint: $build_dir/compile_commands.json is missing: configure that tree first" >&2
  exit 1
fi
# run-clang-tidy's regex picks the database's sources under src/.
run-clang-tidy -p "$build_dir" -j 8 -quiet "^$root/src/" >"$build_dir/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' -A3 "$build_dir/clang-tidy.log" >&2 || cat "$build_dir/clang-tidy.log" >&2
  exit 1
}

if [[ -f $web_tree/compile_commands.json ]]; then
  # em++'s own flags (the wasm target, the toolchain's sysroot) are not in
  # the database; the sources the desktop database holds are checked there.
  mapfile -t em_flags < <(em++ --cflags | tr ' ' '\n' | grep -v '^$')
  extra=()
  for flag in "${em_flags[@]}"; do extra+=("-extra-arg-before=$flag"); done
  run-clang-tidy -p "$web_tree" -j 8 -quiet "${extra[@]}" "^$root/src/web/platform/" \
    >"$web_tree/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' -A3 "$web_tree/clang-tidy.log" >&2 || cat "$web_tree/clang-tidy.log" >&2
    exit 1
  }
fi
