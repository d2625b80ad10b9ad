#!/usr/bin/env bash
# The Wine session that the Windows tests run in (prefix: build/windows/wine-prefix,
# or $WINEPREFIX):
#   scripts/wine-session.sh prepare  create or update the prefix; no server is left running
#   scripts/wine-session.sh start    prepare (unless Wine finds the prefix current), then one
#                                    persistent wineserver and the prefix booted
#   scripts/wine-session.sh stop     end it and every Wine process of the prefix
# `ctest --preset windows` starts and stops it itself (the test fixture
# wine_session). Wine's background services are launched by the first Windows
# program of a session and keep its output open: started here, on /dev/null,
# they hold no test's output pipe.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

prepare() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Create or update the prefix first and let that server end: its update
  # restarts the server, which would cut off tests already running.
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
}

# Whether the prefix is up to date, as Wine decides it: its .update-timestamp
# holds the modification time of Wine's wine.inf (a Windows line).
prefix_current() {
  local inf stamp
  for inf in /usr/share/wine/wine.inf /usr/lib/wine/wine.inf /usr/local/share/wine/wine.inf ""; do
    [[ -f $inf ]] && break
  done
  [[ -n $inf && -f $WINEPREFIX/.update-timestamp ]] || return 1
  read -r stamp <"$WINEPREFIX/.update-timestamp" || return 1
  [[ ${stamp%$'\r'} == "$(stat -c %Y "$inf")" ]]
}

case "${1:-}" in
  prepare)
    prepare
    ;;
  start)
    # A server left by an earlier start (a repeated setup test, an interrupted
    # run) is persistent: waiting for it to exit would never end.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    if prefix_current; then
      wineserver -w </dev/null >/dev/null 2>&1 || true
    else
      prepare
    fi
    wineserver -p </dev/null >/dev/null 2>&1 || true
    ready=$(mktemp)
    trap 'rm -f "$ready"' EXIT
    wine cmd /c echo wine-session-ready </dev/null >"$ready" 2>/dev/null || true
    if ! grep -q wine-session-ready "$ready"; then
      echo "wine session: Wine runs no program in $WINEPREFIX" >&2
      exit 1
    fi
    echo "wine session: ready in $WINEPREFIX"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    echo "wine session: stopped"
    ;;
  *)
    echo "usage: $0 prepare|start|stop" >&2
    exit 2
    ;;
esac
