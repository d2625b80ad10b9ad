#!/usr/bin/env python3
"""Counts the instructions of one call of each operation and checks them
against their budgets.

Usage: instruction_gate.py [--valgrind PATH] --budgets FILE [--docs FILE] [--lower] MLOAF_ICOUNT

Runs MLOAF_ICOUNT (bench/icount.cpp) once under callgrind and prints every
figure with its count, budget and count / budget. Exits 1 when a count is over
its budget, or when a figure and the budgets do not name the same figures.

--docs checks first that the figures table of docs/benchmarks.md names the
same figures with the same budgets as the budgets file.

--lower rewrites the budgets file: each budget becomes the count plus the
margin where that is lower, new figures get one; no budget is raised.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

# "callee:" figures count inside these functions (callgrind --toggle-collect).
CALLEES = ["mloaf_bench::EmptyTick*", "MLoaf::EngineBPScan*", "Brio_Anim::AnimEngineBPScan*"]


def margin(count):
    """The budget a new count starts with: 2 % more, and at least 2 instructions."""
    return count + max(2, math.ceil(count * 0.02))


def measure(valgrind, program):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = [valgrind, "--tool=callgrind", "--collect-atstart=no", "--combine-dumps=yes",
               "--callgrind-out-file=" + out] + ["--toggle-collect=" + c for c in CALLEES] + [program]
        # Eager binding: no symbol lookup inside a counted call.
        env = dict(os.environ, LD_BIND_NOW="1")
        run = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0 or "mloaf_icount: counted" not in run.stdout:
            sys.stderr.write(run.stdout + run.stderr)
            sys.exit("instruction_gate: %s failed under valgrind (exit %d)" % (program, run.returncode))
        figures = {}
        name = None
        with open(out) as f:
            for line in f:
                m = re.match(r"desc: Trigger: Client Request: (.*)$", line.rstrip("\n"))
                if m:
                    name = m.group(1)
                elif line.startswith("summary:") and name is not None:
                    figures[name] = int(line.split()[1])
                    name = None
    base = figures.pop("site:baseline", None)
    if base is None:
        sys.exit("instruction_gate: no baseline figure")
    counts = {}
    for name, count in figures.items():
        kind, _, what = name.partition(":")
        counts[what] = count - base if kind == "site" else count
    return counts


def read_budgets(path):
    header, budgets = [], {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                if not budgets:
                    header.append(line)
                continue
            number, name = line.strip().split(None, 1)
            budgets[name] = int(number)
    return header, budgets


def documented_budgets(path):
    """The figure and budget columns of the docs' figures table."""
    out, in_table = {}, False
    with open(path) as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells[:3] == ["figure", "count", "budget"]:
                in_table = True
            elif in_table and line.startswith("|"):
                if set(cells[0]) <= set("-: "):
                    continue
                out[cells[0]] = int(cells[2].replace(",", ""))
            elif in_table:
                break
    return out


def check_docs(path, budgets):
    documented = documented_budgets(path)
    wrong = []
    for name in sorted(set(documented) | set(budgets)):
        if documented.get(name) != budgets.get(name):
            wrong.append("  %s: budget %s, documented %s" % (name, budgets.get(name, "-"), documented.get(name, "-")))
    if wrong:
        print("instruction_gate: %s does not give the budgets of the budgets file:" % path)
        print("\n".join(wrong))
        return False
    return True


def write_budgets(path, header, budgets, order):
    with open(path, "w") as f:
        f.writelines(header)
        for name in order:
            f.write("%10d  %s\n" % (budgets[name], name))


def main():
    args = sys.argv[1:]
    valgrind, budgets_path, docs_path, lower = "valgrind", None, None, False
    while args and args[0].startswith("--"):
        opt = args.pop(0)
        if opt == "--valgrind":
            valgrind = args.pop(0)
        elif opt == "--budgets":
            budgets_path = args.pop(0)
        elif opt == "--docs":
            docs_path = args.pop(0)
        elif opt == "--lower":
            lower = True
        else:
            sys.exit(__doc__)
    if len(args) != 1 or not budgets_path:
        sys.exit(__doc__)
    header, budgets = read_budgets(budgets_path)
    if docs_path and not lower and not check_docs(docs_path, budgets):
        return 1
    counts = measure(valgrind, args[0])

    if lower:
        order = list(budgets) + [n for n in counts if n not in budgets]
        for name in order:
            if name in counts:
                budgets[name] = min(budgets.get(name, margin(counts[name])), margin(counts[name]))
        write_budgets(budgets_path, header, budgets, order)
        print("instruction_gate: wrote %s" % budgets_path)

    width = max(len(n) for n in list(counts) + list(budgets))
    print("%-*s %10s %10s %7s" % (width, "figure (instructions, one call)", "count", "budget", "ratio"))
    over, unmatched = [], []
    for name in list(budgets) + [n for n in counts if n not in budgets]:
        count, budget = counts.get(name), budgets.get(name)
        if count is None or budget is None:
            unmatched.append(name)
            print("%-*s %10s %10s %7s  %s" % (width, name, count if count is not None else "-",
                                               budget if budget is not None else "-", "",
                                               "NOT MEASURED" if count is None else "NO BUDGET"))
            continue
        ratio = count / budget
        verdict = ""
        if count > budget:
            over.append(name)
            verdict = "OVER BUDGET"
        elif budget - margin(count) > max(2, math.ceil(count * 0.01)):
            verdict = "budget can go down to %d" % margin(count)
        print("%-*s %10d %10d %7.3f  %s" % (width, name, count, budget, ratio, verdict))
    if over or unmatched:
        print("instruction_gate: %d over budget, %d without a budget or count" % (len(over), len(unmatched)))
        return 1
    print("instruction_gate: %d figures within budget" % len(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
