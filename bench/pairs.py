#!/usr/bin/env python3
"""Ratios of ours to raw pugixml from many short paired runs, for a machine whose load changes.

On a shared machine the speed of a core changes from one second to the next, by as much as
twice, so that two benchmarks measured a few seconds apart are not comparable, even when their
repetitions are interleaved. Here each case (one operation on one document) is measured as a
pair: one run of the benchmark program measures ours and raw pugixml together, a few short
repetitions in random order, and gives the ratio of their medians; the runs are repeated, the
cases taken in turn, and the median of each case's ratios is printed with the middle half of
them (the first and third quartiles), which tells how far one run may be trusted.

  bench/pairs.py BENCH [RUNS] [CPU]

BENCH is the Release zelci_bench; RUNS the pairs per case (default 21); CPU, when given, the
processor every run is pinned to (taskset), which keeps the runs off a processor that another
job holds. PAIRS_DOCUMENTS, the sets of documents to measure (default "plain users"; see
zelci_bench --documents), each case once per set, the sets taken in turn within each round.
PAIRS_FILTER, when set, is a regular expression: only the cases whose name
(set/document/operation, or set/document/operation/size) it finds are run. PAIRS_ALTERNATE=1 measures
each run of the smaller documents (up to 10 filters) with the program's --alternate instead:
for one second, batches of about 50 microseconds of ours and of raw pugixml in turns, the
run's ratio the median of the batches' ratios (interleaved a thousand times more finely than
the repetitions).
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys

# The cases of the targets: (document, operation, size or None).
CASES = [("EventConfig", "write", None), ("EventConfig", "read", None),
         ("SessionInfo", "write", None), ("SessionInfo", "read", None)]
CASES += [("JobConfiguration", op, n) for op in ("write", "read") for n in (0, 10, 1000, 100000)]


def case_name(documents, document, operation, size):
    return f"{documents}/{document}/{operation}" + ("" if size is None else f"/{size}")


def name(document, operation, size, implementation):
    base = f"{document}/{operation}/{implementation}"
    return base if size is None else f"{base}/{size}"


def run_alternate(bench, cpu, documents, ours, raw):
    command = [bench, f"--documents={documents}", f"--alternate={ours},{raw}:1"]
    if cpu is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(cpu)] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    # "A,B ratio R quartiles Q1 Q3 ns TA TB turns N"
    return float(out[2]), float(out[7]), float(out[8])


def run_pair(bench, cpu, documents, document, operation, size):
    ours = name(document, operation, size, "ours")
    raw = name(document, operation, size, "pugixml")
    if os.environ.get("PAIRS_ALTERNATE") == "1" and size in (None, 0, 10):
        return run_alternate(bench, cpu, documents, ours, raw)
    pattern = "^(" + ours + "|" + raw + ")$"
    command = [bench, f"--documents={documents}", "--benchmark_filter=" + pattern,
               "--benchmark_repetitions=3",
               "--benchmark_enable_random_interleaving=true",
               # several calls a repetition even where one takes 50 ms (100 000 filters): a
               # repetition of one call gives the first call's page faults to one side
               "--benchmark_min_time=%s" % ("0.3" if size is not None and size >= 100000
                                            else "0.02"),
               "--benchmark_report_aggregates_only=true", "--benchmark_format=json"]
    if cpu is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(cpu)] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"]
    return medians[ours] / medians[raw], medians[ours], medians[raw]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    cpu = int(sys.argv[3]) if len(sys.argv) > 3 else None
    only = re.compile(os.environ.get("PAIRS_FILTER", ""))
    sets = os.environ.get("PAIRS_DOCUMENTS", "plain users").split()
    cases = [(d,) + c for d in sets for c in CASES if only.search(case_name(d, *c))]
    if not cases:
        print("pairs.py: no case matches PAIRS_FILTER", file=sys.stderr)
        return 2
    ratios = {case: [] for case in cases}
    times = {case: ([], []) for case in cases}
    for _ in range(runs):
        for case in cases:
            ratio, ours, raw = run_pair(bench, cpu, *case)
            ratios[case].append(ratio)
            times[case][0].append(ours)
            times[case][1].append(raw)
    if os.environ.get("PAIRS_ALTERNATE") == "1":
        each = ("the median ratio of 50-microsecond batches taken in turns for one second; "
                "from 1000 filters on, whose one call takes longer than a batch: ")
    else:
        each = ""
    print(f"Median of {runs} paired runs per case (ratio of ours to raw pugixml, each run "
          f"{each}the ratio of the medians of 3 interleaved repetitions); quartiles of the "
          "ratios; median times")
    print()
    print("| documents | case | target | ours / raw pugixml | quartiles | ours | raw pugixml |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for case in cases:
        documents, document, operation, size = case
        label = f"{document} {operation}" + ("" if size is None else f", {size} filters")
        target = "1.15" if (document, operation) == ("JobConfiguration", "write") else "1.30"
        q = statistics.quantiles(ratios[case], n=4) if runs > 1 else ratios[case] * 3
        ours = statistics.median(times[case][0])
        raw = statistics.median(times[case][1])
        print(f"| {documents} | {label} | {target} | {statistics.median(ratios[case]):.2f} "
              f"| {q[0]:.2f} to {q[2]:.2f} "
              f"| {format_time(ours)} | {format_time(raw)} |")
    return 0


def format_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.0f} ns"


if __name__ == "__main__":
    sys.exit(main())
