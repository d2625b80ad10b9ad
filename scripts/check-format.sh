#!/usr/bin/env bash
# Fails, naming each file and line, when a tracked C++ source differs from what
# scripts/format.sh makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

version=$("$clang_format" --version)
case $version in
  *" version 14."*) ;;
  *) echo "check-format: the house style is fixed with clang-format 14; this is: $version" >&2 ;;
esac

mapfile -t files < <(git ls-files -- '*.hpp' '*.cpp' '*.inl' '*.h' '*.cpp.in')
if printf '%s\n' "${files[@]}" | xargs -d '\n' -n 16 -P "$(nproc)" "$clang_format" --dry-run --Werror --style=file; then
  echo "check-format: ${#files[@]} files formatted"
else
  echo "check-format: run scripts/format.sh (or scripts/format.sh FILE...) and commit the result" >&2
  exit 1
fi
