#!/usr/bin/env bash
# clang-tidy with .clang-tidy (bugprone and performance checks) over the
# sources of mod/, bridge/, anim/, core/ and sim/; fails on any finding.
# It reads the compile commands of the tidy preset (build/tidy: clang, without
# precompiled headers, which clang-tidy cannot read from GCC); nothing is
# built. TIDY_JOBS sets the parallel runs (default 2); file arguments limit the
# run to those sources.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
jobs=${TIDY_JOBS:-2}

cmake --preset tidy --log-level=WARNING >/dev/null

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Every translation unit of the database from the product folders (not the
  # sources the configure generates under build/).
  mapfile -t files < <(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
root = sys.argv[2] + os.sep
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = path[len(root):] if path.startswith(root) else ""
    if rel.split(os.sep)[0] in ("mod", "bridge", "anim", "core", "sim"):
        print(rel)
PY
  )
fi

start=$SECONDS
if printf '%s\n' "${files[@]}" | xargs -d '\n' -n 1 -P "$jobs" clang-tidy -p "$build" --quiet; then
  echo "check-tidy: ${#files[@]} sources clean ($((SECONDS - start)) s, $jobs jobs)"
else
  echo "check-tidy: findings above (.clang-tidy lists the checks)" >&2
  exit 1
fi
