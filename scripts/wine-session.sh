#!/usr/bin/env bash
# Starts or stops the Wine session that the Windows tests run in:
#   scripts/wine-session.sh start   one persistent wineserver, prefix created and booted
#   scripts/wine-session.sh stop    ends it and every Wine process of the prefix
# Start it before `ctest --preset windows`: Wine's background services are
# launched by the first Windows program of a session and would otherwise keep
# that program's output pipe (and so ctest) waiting.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
case "${1:-}" in
  start)
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Create or update the prefix first and let that server end: its update
    # restarts the server, which would cut off tests already running.
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
    wineserver -p 2>/dev/null || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
