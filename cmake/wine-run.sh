#!/bin/sh
# Runs one Windows executable under Wine with a prefix kept in the build tree.
# The mingw runtime DLLs sit next to the executables, so no WINEPATH is needed.
exe="$1"; shift
dir=$(cd "$(dirname "$exe")" && pwd)
build=$(cd "$dir/.." && pwd)
: "${WINEPREFIX:=$build/wine-prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$exe" "$@"
