#!/usr/bin/env bash
# The Wine session that the Windows tests run in (prefix: $WINEPREFIX; in a
# checkout, build/windows/wine-prefix by default):
#   wine-session.sh prepare  create or update the prefix; no server is left running
#   wine-session.sh start    prepare (unless Wine finds the prefix current), then one
#                            persistent wineserver and the prefix booted; a persistent
#                            server already running on a current prefix (another
#                            session's) is joined instead
#   wine-session.sh stop     end the server this session started and every Wine
#                            process of the prefix; a joined one is left running
# `ctest --preset windows` starts and stops it itself (the test fixture
# wine_session), and so do the scenario tests of the installed package
# (ue4sssim_add_scenarios). Wine's background services are launched by the
# first Windows program of a session and keep its output open: started here, on
# /dev/null, they hold no test's output pipe.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${WINEPREFIX:-} ]]; then
  if [[ ! -f $here/../CMakePresets.json ]]; then
    echo "wine session: set WINEPREFIX to the Wine prefix (in a build tree or a cache folder)" >&2
    exit 2
  fi
  WINEPREFIX=$(cd "$here/.." && pwd)/build/windows/wine-prefix
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# While a start of ours began the prefix's persistent server: the process id
# of the session that did (ctest, or the shell that ran start).
owned="$WINEPREFIX/.wine-session-owner"
session=$PPID
# Whether another session that is still running began the server.
other_session() {
  local pid
  [[ -f $owned ]] && read -r pid <"$owned" && [[ $pid != "$session" ]] && kill -0 "$pid" 2>/dev/null
}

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
    joined=0
    rc=0
    if prefix_current; then
      wineserver -p </dev/null >/dev/null 2>&1 || rc=$?
    fi
    if prefix_current && ((rc == 2)); then
      # A server already runs on the prefix. One that a running session began,
      # or that outlives Wine's few seconds of persistence and is no leftover
      # of ours, is joined and left to it.
      if other_session; then
        joined=1
      elif timeout 4 wineserver -w </dev/null >/dev/null 2>&1; then
        wineserver -p </dev/null >/dev/null 2>&1 || true
      elif [[ ! -f $owned ]]; then
        joined=1
      else
        # Ours, left by a session that ended (an interrupted run).
        wineserver -k </dev/null >/dev/null 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
        wineserver -p </dev/null >/dev/null 2>&1 || true
      fi
    elif ! prefix_current; then
      if other_session; then
        joined=1 # its tests run: the prefix is updated once it ends
      else
        # A persistent server left by an earlier start: waiting for it to exit
        # would never end.
        wineserver -k </dev/null >/dev/null 2>&1 || true
        prepare
        wineserver -p </dev/null >/dev/null 2>&1 || true
      fi
    fi
    ((joined)) || echo "$session" >"$owned"
    ready=$(mktemp)
    trap 'rm -f "$ready"' EXIT
    wine cmd /c echo wine-session-ready </dev/null >"$ready" 2>/dev/null || true
    if ! grep -q wine-session-ready "$ready"; then
      echo "wine session: Wine runs no program in $WINEPREFIX" >&2
      exit 1
    fi
    if ((joined)); then
      echo "wine session: joined in $WINEPREFIX (a session already running there)"
    else
      echo "wine session: ready in $WINEPREFIX"
    fi
    ;;
  stop)
    owner=""
    [[ -f $owned ]] && read -r owner <"$owned"
    if [[ -f $owned ]] && ! other_session; then
      rm -f "$owned"
      wineserver -k </dev/null >/dev/null 2>&1 || true
      echo "wine session: stopped"
    else
      echo "wine session: left running (the session of process ${owner:-none} began it)"
    fi
    ;;
  *)
    echo "usage: $0 prepare|start|stop" >&2
    exit 2
    ;;
esac
