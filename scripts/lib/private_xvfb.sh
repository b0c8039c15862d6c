# Sourced by the scripts that run the viewer in an X server of their own.

# Ends a process by id: TERM, a moment to end, then KILL. Nothing else is
# ever signalled, so a shared machine's other servers are safe.
stop_pid() {
  local pid=$1
  [[ -n $pid ]] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Starts Xvfb on a display it picks itself (it writes the number once it
# accepts clients, so parallel runs never race for one), in DIR's files.
# Sets xvfb_pid and exports DISPLAY and the reproducible Mesa driver; returns
# non-zero with the server's log on stderr when it does not come up.
start_private_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 500); do
    [[ "$(cat "$dir/display" 2>/dev/null)" == *[0-9]* ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.01
  done
  if [[ "$(cat "$dir/display" 2>/dev/null)" != *[0-9]* ]]; then
    echo "Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(tr -dc 0-9 <"$dir/display")" GALLIUM_DRIVER=llvmpipe
}
