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
# One persistent wineserver for the whole run; the prefix is created once,
# before tests start in parallel.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
cmake/wine-run.sh build/windows/bin/ue4ss-sim.exe --help >/dev/null
ctest --preset windows
