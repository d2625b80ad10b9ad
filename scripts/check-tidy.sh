#!/usr/bin/env bash
# clang-tidy with .clang-tidy (bugprone and performance checks) over the
# sources of host/, mod/, bridge/, anim/, core/ and sim/; fails on any finding.
#
# It reads the compile commands of the tidy preset (build/tidy; nothing is
# built): clang, without precompiled headers (clang-tidy cannot read GCC's),
# and the product's targets only (no tests, benchmarks or fuzzers). The preset
# makes each target one unity source, so that the standard and host headers
# are parsed and checked once per target, not once per file: a quarter of the
# cost. A source that cannot share its target's translation unit gets the
# SKIP_UNITY_BUILD_INCLUSION property. TIDY_JOBS sets the parallel runs
# (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
jobs=${TIDY_JOBS:-2}

cmake --preset tidy --log-level=WARNING >/dev/null

mapfile -t units < <(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    print(entry["file"])
' "$build/compile_commands.json")

start=$SECONDS
# The findings, without clang's count of the diagnostics it filtered out.
set +e
printf '%s\n' "${units[@]}" | xargs -d '\n' -n 1 -P "$jobs" clang-tidy -p "$build" --quiet 2>&1 |
  grep -Ev '^[0-9]+ (warning|error)s? (and [0-9]+ errors? )?generated\.$'
status=${PIPESTATUS[1]}
set -e
if [ "$status" -eq 0 ]; then
  echo "check-tidy: clean, ${#units[@]} translation units ($((SECONDS - start)) s, $jobs jobs)"
else
  echo "check-tidy: findings above (.clang-tidy lists the checks)" >&2
  exit 1
fi
