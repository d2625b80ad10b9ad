#!/usr/bin/env bash
# Builds both targets and runs every test: native Linux, then Windows x86-64 under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

echo "== Linux: build and test"
cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux

echo "== Windows: build and test under Wine"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
export WINEPREFIX="$PWD/build/windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# One wineserver for the whole run; the prefix is created before tests start in parallel.
wineboot -i >/dev/null 2>&1 || true
wineserver -p
trap 'wineserver -k || true' EXIT
ctest --preset windows
