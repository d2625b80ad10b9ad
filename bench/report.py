#!/usr/bin/env python3
"""Runs the benchmarks once and prints every figure with its ratio and goal.

Usage: report.py <mloaf_bench> [--json out.json] [extra benchmark flags...]
Each figure is the median of the repetitions, per call (batched benchmarks are
divided by their batch). Times move with the machine's load: the report prints
the load average before and after the run. Exits non-zero only if the
benchmark run fails.
"""
import json
import os
import subprocess
import sys
import tempfile


def run(binary, out, extra):
    cmd = [binary, "--benchmark_repetitions=5", "--benchmark_min_time=0.2",
           "--benchmark_report_aggregates_only=true",
           "--benchmark_out=" + out, "--benchmark_out_format=json"] + extra
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)


def medians(data):
    ns, faults = {}, {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].replace("/manual_time", "")
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        ns[name] = b["real_time"] * scale / b.get("batch", 1)
        if "faults" in b:
            faults[name] = b["faults"]
    return ns, faults


def fmt(v):
    return "%.1f" % v if v < 1000 else "%.0f" % v


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    binary, rest = args[0], args[1:]
    out = None
    if "--json" in rest:
        i = rest.index("--json")
        out = rest[i + 1]
        rest = rest[:i] + rest[i + 2:]
    if out is None:
        out = tempfile.mktemp(suffix=".json")
    load_before = os.getloadavg()
    data = run(binary, out, rest)
    load_after = os.getloadavg()
    t, faults = medians(data)
    ctx = data["context"]
    print("date %s, %d CPUs at %.0f MHz (from the benchmark library)" %
          (ctx["date"], ctx["num_cpus"], ctx["mhz_per_cpu"]))
    print("load average (1, 5, 15 min) before the run %.2f %.2f %.2f, after %.2f %.2f %.2f" %
          (load_before + load_after))
    rows = []

    def row(what, a, b, goal=None, ok=None):
        if a not in t or b not in t:  # filtered out
            return
        ratio = t[a] / t[b]
        verdict = ""
        if goal:
            verdict = "%s: %s" % (goal, "met" if ok(ratio) else "MISSED")
        rows.append((what, fmt(t[a]), fmt(t[b]), "%.2f" % ratio, verdict))

    le = lambda g: (lambda r: r <= g)
    ge = lambda g: (lambda r: r >= g)

    row("tick between passes, animation core / empty callback", "BM_Tick_Anim", "BM_Tick_Empty", "<= 1.5", le(1.5))
    row("tick between passes, bridge / empty callback", "BM_Tick_Bridge", "BM_Tick_Empty", "<= 1.5", le(1.5))
    row("host frame, mod's two callbacks / two empty callbacks", "BM_Frame_ModCallbacks", "BM_Frame_TwoEmptyCallbacks")
    row("host frame, mod's two callbacks / no callbacks", "BM_Frame_ModCallbacks", "BM_Frame_NoCallbacks")
    for who in ("Bridge", "Anim"):
        row("pass finding nothing (%s) / tick between passes" % who, "BM_Pass_%s_FindsNothing" % who,
            "BM_Tick_%s" % who)
        row("pass finding everything (%s) / pass finding nothing" % who, "BM_Pass_%s_FindsEverything" % who,
            "BM_Pass_%s_FindsNothing" % who)
    for script in ("ascii", "u0080_u07ff", "cjk", "emoji", "accented", "cyrillic", "scripts", "cjk_ascii",
                   "emoji_words"):
        for n in ("16", "256", "65536"):
            key = "/%s/%s" % (script, n)
            a, w, c = "BM_Utf8_FStringToUtf8" + key, "BM_Utf8_WstringConvert" + key, "BM_Utf8_PlainCopy" + key
            if script == "ascii":
                row("wstring_convert / FStringToUtf8, %s %s" % (script, n), w, a, ">= 5", ge(5))
            else:
                row("wstring_convert / FStringToUtf8, %s %s" % (script, n), w, a)
            if key == "/ascii/65536":
                row("FStringToUtf8 / plain copy, %s %s" % (script, n), a, c, "<= 2", le(2))
            else:
                row("FStringToUtf8 / plain copy, %s %s" % (script, n), a, c)
    row("log line, stand-in CaptureDevice / building the line", "BM_Log_SendCaptureDevice", "BM_Log_BuildLineAlone",
        "<= 1.3", le(1.3))
    row("log line, retained-buffer capturing device / building the line", "BM_Log_SendLastLineDevice",
        "BM_Log_BuildLineAlone", "<= 1.3", le(1.3))
    row("log line, discarding device / building the line", "BM_Log_SendNullDevice", "BM_Log_BuildLineAlone")
    row("send alone of a built line, discarding device / building the line", "BM_Log_SendOnlyNullDevice",
        "BM_Log_BuildLineAlone")
    row("Zukan handler, CaptureDevice / discarding device", "BM_Handler_Zukan_CaptureDevice",
        "BM_Handler_Zukan_NullDevice")
    row("Zukan handler (4 lines), discarding device / one log line", "BM_Handler_Zukan_NullDevice",
        "BM_Log_SendNullDevice")
    row("response handler, CaptureDevice / discarding device", "BM_Handler_Response_CaptureDevice",
        "BM_Handler_Response_NullDevice")
    row("response handler (1 line), discarding device / one log line", "BM_Handler_Response_NullDevice",
        "BM_Log_SendNullDevice")

    row("scenario of 10,000 destroy/make pairs in a frame / of 1,000", "BM_Scenario_DestroyMakePairs/10000",
        "BM_Scenario_DestroyMakePairs/1000", "<= 20 (linear: 10)", le(20))

    print("| figure | a (ns) | b (ns) | a / b | goal |")
    print("|---|---:|---:|---:|---|")
    for r in rows:
        print("| %s | %s | %s | %s | %s |" % r)
    if faults:
        print()
        print("| page faults per call, inside the timing (medians) | faults |")
        print("|---|---:|")
        for name in sorted(faults):
            print("| %s | %.2f |" % (name, faults[name]))


if __name__ == "__main__":
    main()
