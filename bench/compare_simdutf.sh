#!/usr/bin/env bash
# The converter side by side with every simdutf kernel the CPU runs, on the
# benchmark texts: times from one process, at several placements of the
# converter's code. Not part of the build or CI; simdutf is the caller's,
# built outside the tree:
#
#   bash bench/compare_simdutf.sh SIMDUTF_BUILD [BUILD_DIR] [PADDING...]
#
# SIMDUTF_BUILD is a simdutf source tree with a Release build in its build/
# folder (cmake -S SRC -B SRC/build -DCMAKE_BUILD_TYPE=Release; tried with
# v9.1.0); BUILD_DIR (build/linux) is where the linux preset built the
# converter. Each PADDING (default 0 16 48 272 1040 2064) is a link of its
# own, with that many bytes of code placed before the converter's objects.
# Prints the machine, the load and one markdown table: per text and length,
# ours at its worst and best placement, our AVX2 kernel and each simdutf
# kernel at their median placement, and ours at its worst against the best
# simdutf kernel.
set -euo pipefail
simdutf=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/linux}
shift $(($# >= 2 ? 2 : $#))
paddings=("$@")
((${#paddings[@]})) || paddings=(0 16 48 272 1040 2064)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

library=$simdutf/build/src/libsimdutf.a
[ -f "$library" ] || { echo "no $library: build simdutf there first" >&2; exit 2; }
# The converter's objects as the linux preset compiled them (GCC, -O2).
objects=$build/host/CMakeFiles/mloaf_host.dir/utf8
converter=()
for source in "$root"/host/utf8/*.cpp; do converter+=("$objects/$(basename "$source").o"); done
flags=(-std=c++2b -O2 -DNDEBUG -I"$root" -I"$root/bench" -I"$build/layers/host" -I"$root/sim/include"
       -I"$simdutf/include")
g++ "${flags[@]}" -c "$root/bench/simdutf_compare.cpp" -o "$work/compare.o"
g++ "${flags[@]}" -c "$root/bench/texts.cpp" -o "$work/texts.o"
for pad in "${paddings[@]}"; do
  { printf '.section .note.GNU-stack,"",@progbits\n.text\n.p2align 6\n.globl mloaf_compare_padding\n'
    printf 'mloaf_compare_padding:\nret\n'
    ((pad == 0)) || printf '.skip %d, 0x90\n' "$((pad - 1))"; } >"$work/pad$pad.s"
  g++ -c "$work/pad$pad.s" -o "$work/pad$pad.o"
  g++ "$work/compare.o" "$work/texts.o" "$work/pad$pad.o" "${converter[@]}" "$library" -o "$work/compare$pad"
done

echo "nproc $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
echo "flags: $(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' |
  grep -E '^(sse4_2|avx|avx2|bmi2|avx512(f|bw|vl|dq|_vbmi2|vbmi))$' | tr '\n' ' ')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Every placement three times, in turn: a slow run is not taken for a
# placement's cost (each placement's time is the lowest of its three). A run
# can be slow as a whole: a burst of load, or, on this virtual machine, the
# slower of two times that some texts take from one run of the same binary
# to the next (address randomisation off too), simdutf's kernels as well.
for round in 1 2 3; do
  for pad in "${paddings[@]}"; do
    "$work/compare$pad" >"$work/times$pad.$round.tsv"
    echo "placement +$pad bytes, run $round done; load $(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
head -1 "$work/times${paddings[0]}.1.tsv"
python3 - "$work" "${paddings[@]}" <<'PY'
import sys
work, pads = sys.argv[1], sys.argv[2:]
times, kernels, order = {}, [], []
for pad in pads:
    best = {}
    for round in (1, 2, 3):
        for line in open("%s/times%s.%d.tsv" % (work, pad, round)):
            if line.startswith("#"):
                continue
            text, units, kernel, ns = line.rstrip("\n").split("\t")
            key = (text, int(units))
            if key not in order:
                order.append(key)
            if kernel not in kernels:
                kernels.append(kernel)
            best[(key, kernel)] = min(float(ns), best.get((key, kernel), float("inf")))
    for (key, kernel), ns in best.items():
        times.setdefault(key, {}).setdefault(kernel, []).append(ns)
theirs = [k for k in kernels if not k.startswith("ours")]
mine = [k for k in kernels if k.startswith("ours-")]
print("Times: ns a call, each placement's the lowest of its three runs; the median over the %d placements "
      "(ours: worst and best placement); ratio: ours at its worst placement / the best simdutf kernel at its "
      "median." % len(pads))
print()
print("| text | units | ours, worst (best) | " + "".join(k + " | " for k in mine) + " | ".join(theirs) +
      " | ours worst / best simdutf | best | worst placement |")
print("|---|---:|---:|" + "---:|" * (len(mine) + len(theirs)) + "---:|---|---:|")
worst = []
for key in order:
    text, units = key
    row = times[key]
    med = {k: sorted(v)[len(v) // 2] for k, v in row.items()}
    ours_worst, ours_best = max(row["ours"]), min(row["ours"])
    best = min(theirs, key=lambda k: med[k])
    ratio = ours_worst / med[best]
    worst.append((ratio, text, units))
    at = pads[row["ours"].index(ours_worst)]
    print("| %s | %d | %.1f (%.1f) | %s | %.2f | %s | +%s |" % (
        text, units, ours_worst, ours_best, " | ".join("%.1f" % med[k] for k in mine + theirs), ratio, best, at))
worst.sort(reverse=True)
print()
print("Highest ratios: " + ", ".join("%s/%d %.2f" % (t, u, r) for r, t, u in worst[:6]))
print("At or under the best simdutf kernel at the worst placement: %d of %d" % (
    sum(1 for r, _, _ in worst if r <= 1.0), len(worst)))
PY
