#!/usr/bin/env python3
"""Turns the JSON output of zelci_bench into Markdown tables of ratios.

Usage: report.py RESULTS.json
       report.py --instructions COUNTS.txt   (lines "benchmark-name instructions-per-call")

Benchmark names are "<document>/<operation>/<implementation>[/<filters>]". Where the run has
repetitions, the median is used. Ratios compare implementations of the same run only.
"""

import json
import sys

PEER_ORDER = ["ours", "pugixml", "libxml2", "tinyxml2", "boost_ptree", "string_append", "memcpy"]


def load(path):
    with open(path) as f:
        data = json.load(f)
    results = {}
    medians = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        aggregate = b.get("aggregate_name")
        if aggregate not in (None, "", "median"):
            continue
        parts = name.split("/")
        if len(parts) == 3:
            parts.append("")
        if len(parts) != 4:
            continue
        key = tuple(parts)
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        row = {
            "ns": b["real_time"] * scale,
            "bytes": b.get("doc_bytes", 0.0),
            "minflt": b.get("minflt", 0.0),
        }
        if aggregate == "median":
            medians[key] = row
        else:
            results.setdefault(key, row)
    results.update(medians)
    return data.get("context", {}), results


def fmt_time(ns):
    if ns is None:
        return ""
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f µs" % (ns / 1e3)
    return "%.0f ns" % ns


def ratio(a, b):
    if a is None or b is None or b == 0:
        return ""
    return "%.2f" % (a / b)


def get(results, doc, op, impl, size=""):
    row = results.get((doc, op, impl, size))
    return row["ns"] if row else None


def job_tables(results):
    sizes = sorted({int(k[3]) for k in results if k[0] == "JobConfiguration" and k[3]})
    impls = [i for i in PEER_ORDER if any(k[2] == i for k in results if k[0] == "JobConfiguration")]
    out = []
    for n in sizes:
        s = str(n)
        row = results.get(("JobConfiguration", "write", "ours", s))
        size = int(row["bytes"]) if row else 0
        out.append("### JobConfiguration, %d filters (%d bytes)\n" % (n, size))
        out.append("| implementation | write | × pugixml | × ours | read | × pugixml | × ours |")
        out.append("|---|---:|---:|---:|---:|---:|---:|")
        pw, pr = get(results, "JobConfiguration", "write", "pugixml", s), get(
            results, "JobConfiguration", "read", "pugixml", s)
        ow, orr = get(results, "JobConfiguration", "write", "ours", s), get(
            results, "JobConfiguration", "read", "ours", s)
        for impl in impls:
            w = get(results, "JobConfiguration", "write", impl, s)
            r = get(results, "JobConfiguration", "read", impl, s)
            if w is None and r is None:
                continue
            out.append("| %s | %s | %s | %s | %s | %s | %s |" % (
                impl, fmt_time(w), ratio(w, pw), ratio(w, ow), fmt_time(r), ratio(r, pr),
                ratio(r, orr)))
        po = get(results, "JobConfiguration", "parse", "ours", s)
        pp = get(results, "JobConfiguration", "parse", "pugixml", s)
        if None not in (po, pp, orr, pr):
            checks = po - pp
            out.append("")
            out.append(
                "Parse alone: ours (Unserialize, with its well-formedness checks) %s, pugixml %s; "
                "ours' read without that difference %s, × pugixml %s." % (
                    fmt_time(po), fmt_time(pp), fmt_time(orr - checks),
                    ratio(orr - checks, pr)))
        out.append("")
    return out, sizes


def growth_table(results, sizes):
    out = ["### Time per filter\n"]
    out.append("| filters | ours write | pugixml write | ours read | pugixml read | "
               "minor faults per call (ours w / pugixml w / ours r / pugixml r) |")
    out.append("|---:|---:|---:|---:|---:|---|")
    per = {}
    for n in sizes:
        if n < 100:
            continue
        s = str(n)
        cells = []
        faults = []
        for op, impl in (("write", "ours"), ("write", "pugixml"), ("read", "ours"),
                         ("read", "pugixml")):
            row = results.get(("JobConfiguration", op, impl, s))
            if row is None:
                cells.append("")
                faults.append("")
                continue
            per[(op, impl, n)] = row["ns"] / n
            cells.append("%.0f ns" % (row["ns"] / n))
            faults.append("%.0f" % row["minflt"])
        out.append("| %d | %s | %s |" % (n, " | ".join(cells), " / ".join(faults)))
    lo, hi = 100, max(sizes) if sizes else 0
    if hi > lo:
        out.append("")
        notes = []
        for op in ("write", "read"):
            o = [per.get((op, "ours", lo)), per.get((op, "ours", hi))]
            p = [per.get((op, "pugixml", lo)), per.get((op, "pugixml", hi))]
            if None in o or None in p:
                continue
            notes.append("%s: ours ×%.2f, pugixml ×%.2f" % (op, o[1] / o[0], p[1] / p[0]))
        if notes:
            out.append("Growth of the time per filter from %d to %d filters: %s." % (
                lo, hi, "; ".join(notes)))
    out.append("")
    return out


def record_table(results):
    docs = []
    for k in results:
        if k[3] == "" and k[0] not in docs:
            docs.append(k[0])
    out = ["### Records\n"]
    out.append("| document | ours write | pugixml write | × pugixml | ours read | pugixml read | "
               "× pugixml |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    for d in docs:
        ow, pw = get(results, d, "write", "ours"), get(results, d, "write", "pugixml")
        orr, pr = get(results, d, "read", "ours"), get(results, d, "read", "pugixml")
        out.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            d, fmt_time(ow), fmt_time(pw), ratio(ow, pw), fmt_time(orr), fmt_time(pr),
            ratio(orr, pr)))
    out.append("")
    return out


def instruction_tables(path):
    counts = {}
    with open(path) as f:
        for line in f:
            name, value = line.split()
            parts = name.split("/")
            if len(parts) == 3:
                parts.append("")
            counts[tuple(parts)] = int(value)

    def ratio_of(doc, op, size):
        o, p = counts.get((doc, op, "ours", size)), counts.get((doc, op, "pugixml", size))
        return o, p, ratio(o, p)

    lines = ["| document | operation | ours | raw pugixml | ours / pugixml |",
             "|---|---|---:|---:|---:|"]
    docs = []
    for k in counts:
        if (k[0], k[3]) not in docs:
            docs.append((k[0], k[3]))
    for doc, size in docs:
        label = doc if not size else "%s, %s filters" % (doc, size)
        for op in ("write", "read", "parse"):
            o, p, r = ratio_of(doc, op, size)
            if o is None or p is None:
                continue
            lines.append("| %s | %s | %d | %d | %s |" % (label, op, o, p, r))
        po, pp = counts.get((doc, "parse", "ours", size)), counts.get((doc, "parse", "pugixml", size))
        ro, rp = counts.get((doc, "read", "ours", size)), counts.get((doc, "read", "pugixml", size))
        if None not in (po, pp, ro, rp):
            without = ro - (po - pp)
            lines.append("| %s | read without the parse difference | %d | %d | %s |" % (
                label, without, rp, ratio(without, rp)))
    print("\n".join(lines))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--instructions":
        instruction_tables(sys.argv[2])
        return
    if len(sys.argv) != 2:
        sys.exit("usage: report.py RESULTS.json | report.py --instructions COUNTS.txt")
    context, results = load(sys.argv[1])
    lines = []
    lines.append("Run %s on %s documents, %s CPUs (as the benchmark library counts them) at %s "
                 "MHz; load average %s." % (
                     context.get("date", "?"), context.get("documents", "plain"), context.get("num_cpus", "?"),
                     context.get("mhz_per_cpu", "?"),
                     ", ".join("%.2f" % x for x in context.get("load_avg", []))))
    cv = sorted(b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
                if b.get("aggregate_name") == "cv")
    if cv:
        lines.append("Spread of the repetitions: median coefficient of variation %.0f%% (largest "
                     "%.0f%%); ratios nearer than that to 1 or to a target tell nothing." % (
                         100 * cv[len(cv) // 2], 100 * cv[-1]))
    lines.append("")
    lines += record_table(results)
    jobs, sizes = job_tables(results)
    lines += jobs
    lines += growth_table(results, sizes)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
