#!/usr/bin/env bash
# Instruction counts (valgrind's callgrind) of one call: the discovery
# callbacks between passes against an empty callback, and FStringToUtf8
# against wstring_convert. Counts are exact and do not depend on machine load.
# Usage: bench/callgrind.sh [build dir, default build/linux-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux-bench}
bench="$build/bin/mloaf_bench"
[ -x "$bench" ] || { echo "build $bench first: cmake --preset linux-bench && cmake --build --preset linux-bench" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export LD_BIND_NOW=1 # no lazy symbol binding inside the measured calls

# instructions <benchmark filter> <function to count inside> <calls made>
instructions() {
  local file="$out/cg.$RANDOM"
  valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect="$2" \
    "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0 >/dev/null 2>&1
  local total
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$file")
  echo $(( ${total:-0} / $3 ))
}

printf '%-52s %14s\n' "one call of" "instructions"
printf '%-52s %14s\n' "empty tick callback" "$(instructions BM_Tick_Empty 'mloaf_bench::EmptyTick*' 1)"
printf '%-52s %14s\n' "animation core tick between passes (main.dll)" "$(instructions BM_Tick_Anim 'Brio_Anim::AnimEngineBPScan*' 1)"
printf '%-52s %14s\n' "bridge tick between passes (main.dll)" "$(instructions BM_Tick_Bridge 'MLoaf::EngineBPScan*' 1)"
for script in ascii u0080_u07ff cjk emoji; do
  for units in 16 256 65536; do
    batch=$(( units >= 8192 ? 1 : 8192 / units ))
    printf '%-52s %14s\n' "FStringToUtf8, $script $units" \
      "$(instructions "BM_Utf8_FStringToUtf8/$script/$units/manual_time" 'Brio_Core::FStringToUtf8*' $batch)"
    printf '%-52s %14s\n' "wstring_convert, $script $units" \
      "$(instructions "BM_Utf8_WstringConvert/$script/$units/manual_time" 'std::__cxx11::wstring_convert*to_bytes*' $batch)"
  done
done
