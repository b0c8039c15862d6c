#!/usr/bin/env bash
# shellcheck disable=SC2016  # the backticks in quotes are Markdown's
# The documents name only what the tree holds: every path of the source tree
# they name (in `code` or a command), every source file named alone, every
# link and its heading, every preset and every test label, every benchmark,
# and every function or type that ARCHITECTURE.md and CONTRIBUTING.md name
# in `code`.
# Files move; the documents must move with them.
#   docs_paths_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# The files of the tree: git's, or, in a copy without git (a source
# tarball), every file but the build trees' and npm's.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tree_files() { git ls-files "$@"; }
  # A name in the code: a whole word of a file that is not a document.
  in_code() { git grep -qwF -e "$1" -- ':!*.md'; }
else
  tree_files() {
    local pattern
    for pattern in "$@"; do
      find . -path './build*' -prune -o -name node_modules -prune -o -path "./$pattern" -type f -print
    done | sed 's|^\./||'
  }
  in_code() {
    grep -rqwF --exclude='*.md' --exclude-dir='build*' --exclude-dir=node_modules -e "$1" .
  }
fi

# The documents the tree holds, not a draft beside them.
mapfile -t documents < <(tree_files README.md ARCHITECTURE.md CONTRIBUTING.md 'docs/*.md')
file_names=$(tree_files '*' | sed 's|.*/||' | sort -u)
# From here words are split, never expanded: a glob in a document is
# checked as one.
set -f
failures=0
complain() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

# Only these are paths of the tree; build trees and installed paths are not.
tree_path='^(src|tests|scripts|docs|packaging|bench|fuzz|examples|lessons|\.ci)/|^(CMakeLists\.txt|CMakePresets\.json|\.clang-format|\.clang-tidy|README\.md|ARCHITECTURE\.md|CONTRIBUTING\.md|package\.json|package-lock\.json)$'
# What the page's build makes, named alone in the documents.
built='quadrivue.js sw.js page.js'
# A source file's name alone, without its folder (or the .in it is made from).
source_file='^[A-Za-z0-9_-]+\.(js|mjs|cpp|h|cmake|in|py|sh)$'
# A word in capitals stands for the user's own name (examples/EXAMPLE).
placeholder='(^|/)[A-Z_]+(/|$)'

# The document without its fenced blocks, as one line, so that a code span
# broken over two lines stays one span.
prose() { sed '/^```/,/^```/d' "$1" | tr '\n' ' '; }
# What is in `code`, one span a line.
code_spans() { prose "$1" | grep -o '`[^`]*`' | sed 's/^`//; s/`$//' || true; }
# Indented command lines.
command_lines() { sed '/^```/,/^```/d' "$1" | sed -n 's/^    \([a-z.].*\)/\1/p'; }

check_path() {
  local doc=$1 word=$2
  word=${word#[\"\'(]}
  word=${word%%[\"\'),;:]}
  word=${word%.}
  [[ $word =~ $placeholder ]] && return 0
  if [[ $word =~ $tree_path ]]; then
    compgen -G "$word" >/dev/null || complain "$doc" "no $word in the tree"
  elif [[ $word =~ $source_file ]]; then
    # A source named alone (editor.js, frame.cpp) is one the tree holds.
    grep -qxF -e "$word" -e "$word.in" <<<"$file_names" || [[ " $built " == *" $word "* ]] ||
      complain "$doc" "no file $word in the tree"
  fi
}

# GitHub's anchor of a heading: lower case, punctuation dropped, blanks as -.
anchors_of() {
  sed -n 's/^#\{1,6\} \(.*\)/\1/p' "$1" | tr '[:upper:]' '[:lower:]' |
    sed "s/[^a-z0-9 _-]//g; s/ /-/g"
}

check_link() {
  local doc=$1 target=$2 file anchor
  case $target in http://* | https://* | mailto:*) return 0 ;; esac
  file=${target%%#*}
  anchor=
  [[ $target == *#* ]] && anchor=${target#*#}
  if [[ -z $file ]]; then
    file=$doc
  else
    file=$(dirname "$doc")/$file
  fi
  if [[ ! -e $file ]]; then
    complain "$doc" "link to $target: no $file"
  elif [[ -n $anchor && $file == *.md ]] && ! anchors_of "$file" | grep -qxF "$anchor"; then
    complain "$doc" "link to $target: no such heading in $file"
  fi
}

# A name in code with a hump (onKey, FrameScene, RenderOutputs::prepare),
# and a benchmark's, is a function, type or constant of the code, the
# scripts or the page.
check_name() {
  local doc=$1 span=$2 part
  # A benchmark with its arguments: BM_MeridianComposed/rot90.
  [[ $span =~ ^(BM_[A-Za-z0-9_]+)/ ]] && span=${BASH_REMATCH[1]}
  [[ $span =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$ ]] || return 0
  span=${span%'()'}
  [[ $span == *::* || $span =~ ^[a-z][a-z0-9]*[A-Z] || $span =~ ^[A-Z][a-z0-9]+[A-Z] ||
    $span == BM_* ]] || return 0
  for part in ${span//::/ }; do
    in_code "$part" || complain "$doc" "no $part in the code"
  done
}

# Every label the CMake files give, whatever a tree leaves out: LABEL x of
# quadrivue_add_test (unit when none), LABELS x of a test's properties.
labels=$(tree_files '*CMakeLists.txt' '*.cmake' | xargs grep -ohE '(\<LABELS?|ARG_LABEL) +[a-z0-9]+' |
  sed 's/.* //' | sort -u)
presets=$(grep -o '"name": *"[^"]*"' CMakePresets.json | sed 's/.*"\([^"]*\)"$/\1/')

for doc in "${documents[@]}"; do
  while IFS= read -r span; do
    for word in $span; do check_path "$doc" "$word"; done
    # The maps of the code name its functions; the manuals also name the
    # platform's (VmPeak, CompressionStream), which no file here holds, and
    # the benchmarks.
    if [[ $doc == ARCHITECTURE.md || $doc == CONTRIBUTING.md || $span == BM_* ]]; then
      check_name "$doc" "$span"
    fi
  done < <(code_spans "$doc")
  while IFS= read -r line; do
    for word in $line; do check_path "$doc" "$word"; done
  done < <(command_lines "$doc")
  # Links outside code: `[words](address)` shows the syntax.
  while IFS= read -r target; do
    check_link "$doc" "$target"
  done < <(prose "$doc" | sed 's/`[^`]*`//g' | grep -o '](\([^) ]*\))\|src="[^"]*"' |
    sed 's/^](\(.*\))$/\1/; s/^src="\(.*\)"$/\1/' || true)
  while IFS= read -r preset; do
    grep -qxF "$preset" <<<"$presets" || complain "$doc" "no preset $preset in CMakePresets.json"
  done < <(prose "$doc" | grep -o -- '--preset [a-z-]*' | sed 's/--preset //' || true)
  while IFS= read -r label; do
    grep -qxF "$label" <<<"$labels" || complain "$doc" "no test carries the label $label"
  done < <(prose "$doc" | grep -o -- ' -L [a-z0-9]*' | sed 's/ -L //' || true)
done

if ((failures > 0)); then
  echo "docs_paths_test: the tree does not hold $failures of what the documents name" >&2
  exit 1
fi
