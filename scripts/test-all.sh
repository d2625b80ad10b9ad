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

echo "== Linux: AddressSanitizer + UndefinedBehaviorSanitizer build and test"
cmake --preset linux-asan
cmake --build --preset linux-asan -j "$jobs"
ctest --preset linux-asan

echo "== Linux: fuzz smoke (clang, libFuzzer)"
cmake --preset linux-fuzz
cmake --build --preset linux-fuzz -j "$jobs"
ctest --preset linux-fuzz

echo "== Windows: build and test under Wine"
export WINEPREFIX="$PWD/build/windows/wine-prefix"
# One Wine session for the whole run, booted while the build runs and ready
# before tests start in parallel.
bash scripts/wine-session.sh start &
wine_boot=$!
trap 'wait "$wine_boot" || true; bash scripts/wine-session.sh stop' EXIT
cmake --preset windows
cmake --build --preset windows -j "$jobs"
wait "$wine_boot"
ctest --preset windows
