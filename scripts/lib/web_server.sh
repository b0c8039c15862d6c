# Sourced by the scripts that serve the page (build-web/) to a browser.

# Serves DIR on 127.0.0.1 at a port the system picks, with the server's log
# in LOG. Sets server_pid and server_url; returns non-zero with the log on
# stderr when the server does not come up. End it with stop_pid.
start_web_server() {
  local dir=$1 log=$2 port=
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$dir" >"$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 500); do
    port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$log")
    [[ -n $port ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.01
  done
  if [[ -z $port ]]; then
    echo "the web server did not start" >&2
    cat "$log" >&2
    return 1
  fi
  server_url="http://127.0.0.1:$port/"
}

# Makes a scratch folder (mktemp, named after NAME) and serves DIR as
# start_web_server does, with the server's log in the folder; when the script
# ends (on TERM and INT too) the server is ended and the folder removed. Sets
# scratch, server_pid and server_url.
serve_from_scratch() {
  local name=$1 dir=$2
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX") || return 1
  server_pid=
  trap stop_web_server EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  start_web_server "$dir" "$scratch/server.log"
}

stop_web_server() {
  trap '' TERM INT
  stop_pid "$server_pid"
  rm -rf "$scratch"
}

# The browser: $CHROMIUM, else chromium on PATH. Sets chromium.
find_chromium() {
  chromium=${CHROMIUM:-$(command -v chromium || true)}
  if [[ -z $chromium ]]; then
    echo "no chromium on PATH (or set CHROMIUM)" >&2
    return 1
  fi
}
