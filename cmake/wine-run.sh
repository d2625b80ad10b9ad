#!/bin/sh
# Runs one Windows executable under Wine. The mingw runtime DLLs sit next to
# the executables, so no WINEPATH is needed. The Wine prefix is $WINEPREFIX,
# else wine-prefix in the build tree the executable lies in (the nearest folder
# above it holding CMakeCache.txt); an executable outside a build tree (an
# install prefix) needs WINEPREFIX: a prefix is never made inside an install.
exe="$1"; shift
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$exe")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "wine-run.sh: $exe lies in no build tree: set WINEPREFIX to the Wine prefix to run it in" >&2
    exit 2
  fi
  WINEPREFIX=$dir/wine-prefix
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$exe" "$@"
