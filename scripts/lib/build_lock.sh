# Sourced by the scripts that configure or build a CMake tree. Two builds in
# one tree at once break each other (archives copied while written, a link
# reading a half-written library, a cache written twice), so each script
# holds an exclusive lock on its tree while it builds; a second one says
# that it waits, and waits.

# lock_build_tree NAME DIR: NAME is the script's name for its message. The
# lock is a flock on DIR/.build-lock and lasts until unlock_build_tree or
# the script's end. A tree this script's caller already holds is not locked
# again (the caller waits for this script, so the two never build at once).
lock_build_tree() {
  local name=$1 dir
  mkdir -p "$2"
  dir=$(cd "$2" && pwd)
  if [[ ":${QUADRIVUE_BUILD_LOCKS:-}:" == *":$dir:"* ]]; then
    return 0
  fi
  exec {build_lock_fd}>>"$dir/.build-lock"
  if ! flock -n "$build_lock_fd"; then
    echo "$name: waiting for another script that builds in $dir" >&2
    flock "$build_lock_fd"
  fi
  build_lock_dir=$dir
  export QUADRIVUE_BUILD_LOCKS="${QUADRIVUE_BUILD_LOCKS:-}:$dir"
}

# Lets go of the lock before the script goes on to something long that does
# not build (the viewer, a server), so that it is not held meanwhile. The
# tree is no longer named as held, or a script started after this would
# build in it unlocked.
unlock_build_tree() {
  if [[ -n "${build_lock_fd:-}" ]]; then
    exec {build_lock_fd}>&-
    build_lock_fd=
    local locks=":${QUADRIVUE_BUILD_LOCKS:-}:"
    locks=${locks/":$build_lock_dir:"/:}
    locks=${locks%:}
    export QUADRIVUE_BUILD_LOCKS=${locks#:}
  fi
}
