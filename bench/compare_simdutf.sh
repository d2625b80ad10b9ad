#!/usr/bin/env bash
# The converter side by side with simdutf, on the benchmark texts: instructions
# (callgrind) and time, each of both in one run of one process. Not part of
# the build or CI; simdutf is the caller's, built outside the tree:
#
#   bash bench/compare_simdutf.sh SIMDUTF_SOURCE [BUILD_DIR]
#
# SIMDUTF_SOURCE is a simdutf checkout (tried with v9.1.0), built here into
# SIMDUTF_SOURCE/build if it has no build yet; BUILD_DIR (build/linux) is where
# the linux preset built the converter. Prints one markdown table.
set -euo pipefail
simdutf=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/linux}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -f "$simdutf/build/src/libsimdutf.a" ]; then
  cmake -S "$simdutf" -B "$simdutf/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIMDUTF_TESTS=OFF \
        -DSIMDUTF_BENCHMARKS=OFF -DSIMDUTF_TOOLS=OFF >/dev/null
  ninja -C "$simdutf/build" >/dev/null
fi
# The converter's object as the linux preset compiled it (GCC, -O2).
converter=$build/host/CMakeFiles/mloaf_host.dir/utf8_converter.cpp.o
g++ -std=c++2b -O2 -DNDEBUG -I"$root" -I"$root/bench" -I"$build/layers/host" -I"$root/sim/include" \
    -I"$simdutf/include" "$root/bench/simdutf_compare.cpp" "$root/bench/texts.cpp" "$converter" \
    "$simdutf/build/src/libsimdutf.a" -o "$work/compare"

echo "nproc $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
echo "flags: $(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -E '^(sse4_2|avx|avx2|bmi2|avx512(f|bw|vbmi2))$' | tr '\n' ' ')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$work/compare" >"$work/times.tsv"
echo "load after the times: $(cut -d' ' -f1-3 /proc/loadavg)"
LD_BIND_NOW=1 valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes \
  --callgrind-out-file="$work/cg.out" "$work/compare" >"$work/cg.txt" 2>"$work/cg.err"
head -1 "$work/times.tsv"
python3 - "$work/times.tsv" "$work/cg.out" <<'PY'
import re, sys
times = {}
for line in open(sys.argv[1]).read().splitlines()[2:]:
    text, units, a, b, c = line.split("\t")
    times[text + "/" + units] = (float(a), float(b), float(c))
counts, name = {}, None
for line in open(sys.argv[2]):
    m = re.match(r"desc: Trigger: Client Request: (.*)$", line.rstrip("\n"))
    if m:
        name = m.group(1)
    elif line.startswith("summary:") and name:
        counts[name] = int(line.split()[1])
        name = None
base = counts.pop("baseline")
print("| text | units | ours, instr. a unit | simdutf (AVX2), instr. a unit | ours, ns | simdutf (AVX2), ns | ours / simdutf, time | simdutf best ISA, ns |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
for key, (a, b, c) in times.items():
    text, units = key.split("/")
    n = int(units)
    o, s = counts["ours:" + key] - base, counts["simdutf:" + key] - base
    print("| %s | %s | %.2f | %.2f | %.1f | %.1f | %.2f | %.1f |" % (text, units, o / n, s / n, a, b, a / b, c))
PY
