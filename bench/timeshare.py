#!/usr/bin/env python3
"""Where the time of one operation goes, ours against raw pugixml, function by function.

  bench/timeshare.py [--documents=SET] [--cpu=N] BENCH CASE COUNT

BENCH is the Release zelci_bench, CASE a benchmark name without its implementation (for
example JobConfiguration/read/0 or SessionInfo/read), COUNT the calls of each side. Each side
runs alone (zelci_bench --repeat), pinned to processor N when given, under
`perf record -e cpu-clock`: timer sampling, which works on machines whose processor counters
are not available (virtual machines), at 20 kHz. The functions' samples are printed as shares
of raw pugixml's whole run, so that the differences add up to the ratio of the two runs less 1;
the largest differences come first. A function's time is also its callees' that are inlined
into it.

callgrind (bench/breakdown.py, scripts/bench --instructions) tells what each part executes;
this tells what it costs in time, which is where they differ: code that runs the same
instructions in both can take longer in one (the instruction cache, the branch predictors).
Needs perf (Debian's linux-perf).
"""
import collections
import os
import shutil
import subprocess
import sys
import tempfile

PERIOD_NS = 50000  # one sample every 50 microseconds of processor time


def samples(bench, documents, cpu, name, count, folder):
    data = os.path.join(folder, "perf.data")
    command = ["perf", "record", "-q", "-e", "cpu-clock", "-c", str(PERIOD_NS), "-o", data,
               bench, "--documents=" + documents, "--repeat=%s:%d" % (name, count)]
    if cpu is not None:
        command = ["taskset", "-c", cpu] + command
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = subprocess.run(["perf", "report", "-i", data, "--no-children", "--sort",
                             "dso,symbol", "--stdio", "-n", "--percent-limit=0"],
                            check=True, capture_output=True, text=True).stdout
    counts = collections.Counter()
    for line in report.splitlines():
        fields = line.split()
        if len(fields) < 5 or not fields[0].endswith("%") or not fields[1].isdigit():
            continue
        dso = fields[2]
        symbol = " ".join(f for f in fields[4:] if f != "-")
        if symbol.startswith("0x"):  # a library without symbols: its code as one
            symbol = "(code without symbols)"
        counts["%s (%s)" % (symbol, dso)] += int(fields[1])
    return counts


def main():
    args = sys.argv[1:]
    documents = "plain"
    cpu = None
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option.startswith("--documents="):
            documents = option.split("=", 1)[1]
        elif option.startswith("--cpu="):
            cpu = option.split("=", 1)[1]
        else:
            sys.exit(__doc__)
    if len(args) != 3:
        sys.exit(__doc__)
    bench, case, count = args[0], args[1], int(args[2])
    if shutil.which("perf") is None:
        sys.exit("bench/timeshare.py needs perf (Debian's linux-perf)")
    parts = case.split("/")
    names = {side: "/".join(parts[:2] + [side] + parts[2:]) for side in ("ours", "pugixml")}
    with tempfile.TemporaryDirectory() as folder:
        ours = samples(bench, documents, cpu, names["ours"], count, folder)
        raw = samples(bench, documents, cpu, names["pugixml"], count, folder)
    whole = sum(raw.values())
    if whole == 0:
        sys.exit("bench/timeshare.py: perf recorded no samples of raw pugixml's run")
    print("%s, %s documents, %d calls a side; shares of raw pugixml's run (%d samples)"
          % (case, documents, count, whole))
    print()
    print("| function | ours | raw pugixml | difference |")
    print("|---|---:|---:|---:|")
    keys = sorted(set(ours) | set(raw), key=lambda k: -abs(ours[k] - raw[k]))
    shown = 0.0
    for key in keys:
        difference = (ours[key] - raw[key]) / whole
        if abs(difference) < 0.005:
            break
        shown += difference
        print("| %s | %.3f | %.3f | %+.3f |" % (key, ours[key] / whole, raw[key] / whole,
                                               difference))
    total = sum(ours.values()) / whole
    print("| the rest | | | %+.3f |" % (total - 1 - shown))
    print("| whole run, ours / raw pugixml | %.3f | 1 | %+.3f |" % (total, total - 1))


if __name__ == "__main__":
    main()
