#!/usr/bin/env bash
# Builds both targets and runs every test: native Linux, then Windows x86-64 under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Each stage's heading says how long the run has taken so far.
stage() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

stage "Format check"
# On from the commit that formatted the whole tree, which .git-blame-ignore-revs names.
if grep -qE '^[0-9a-f]{40}' .git-blame-ignore-revs 2>/dev/null; then
  bash scripts/check-format.sh
else
  echo "off: .git-blame-ignore-revs names no formatting commit yet"
fi

stage "clang-tidy (bugprone and performance checks)"
bash scripts/check-tidy.sh

jobs=$(nproc)

stage "Linux: build and test"
cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux

stage "Linux: AddressSanitizer + UndefinedBehaviorSanitizer build and test"
cmake --preset linux-asan
cmake --build --preset linux-asan -j "$jobs"
ctest --preset linux-asan

stage "Linux: ThreadSanitizer build of the thread tests and test"
# Only the targets the thread tests need: the mod, the stand-in, the
# collector-thread harness and the reload tests (the preset's build lists them).
cmake --preset linux-tsan
cmake --build --preset linux-tsan -j "$jobs"
ctest --preset linux-tsan

stage "Linux: fuzz smoke (clang, libFuzzer)"
cmake --preset linux-fuzz
cmake --build --preset linux-fuzz -j "$jobs"
ctest --preset linux-fuzz

stage "Windows: build and test under Wine"
# ctest starts and stops the Wine session itself (the wine_session test
# fixture); the prefix is made ready while the build runs.
export WINEPREFIX="$PWD/build/windows/wine-prefix"
bash scripts/wine-session.sh prepare &
wine_prepare=$!
trap 'wait "$wine_prepare" || true' EXIT
cmake --preset windows
cmake --build --preset windows -j "$jobs"
wait "$wine_prepare"
ctest --preset windows
stage "Done"
