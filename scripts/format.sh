#!/usr/bin/env bash
# Formats the tracked C++ sources in place with .clang-format (the house
# clang-format is Debian's clang-format 14; set CLANG_FORMAT for another).
# With file arguments, formats only those.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.hpp' '*.cpp' '*.inl' '*.h' '*.cpp.in')
fi
[ ${#files[@]} -eq 0 ] && exit 0
# *.cpp.in is C++ with @VARIABLES@ that configure fills in.
printf '%s\n' "${files[@]}" | xargs -d '\n' -n 16 -P "$(nproc)" "$clang_format" -i --style=file
