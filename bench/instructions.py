#!/usr/bin/env python3
"""Instructions per call of ours and raw pugixml, counted by valgrind's callgrind.

  bench/instructions.py BENCH DOCUMENTS OUT

BENCH is the Release zelci_bench, DOCUMENTS a set of documents (plain or users, see
zelci_bench --documents), OUT the file that receives one line "benchmark-name instructions"
per operation (bench/report.py --instructions turns it into a table). Each operation is run
alone (zelci_bench --repeat) COUNT times and 0 times; the difference over COUNT is one call,
the same on a loaded machine as on an idle one. Three callgrinds run at a time.
"""
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def operations():
    ops = []
    for doc in ("EventConfig", "SessionInfo", "JobConfiguration3"):
        for op in ("write", "read"):
            ops += ["%s/%s/ours" % (doc, op), "%s/%s/pugixml" % (doc, op)]
    for n in (0, 10, 1000, 100000):
        for op in ("write", "read", "parse"):
            ops += ["JobConfiguration/%s/ours/%d" % (op, n),
                    "JobConfiguration/%s/pugixml/%d" % (op, n)]
    return ops


def repetitions(op):
    return {"1000": 3, "100000": 1}.get(op.rsplit("/", 1)[-1], 20)


def count(bench, documents, op, reps):
    args = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", bench,
            "--documents=" + documents, "--repeat=%s:%d" % (op, reps)]
    result = subprocess.run(args, capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", result.stderr).group(1))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    bench, documents, out = sys.argv[1:]
    jobs = [(op, reps) for op in operations() for reps in (0, repetitions(op))]
    with ThreadPoolExecutor(3) as pool:
        counts = list(pool.map(lambda j: count(bench, documents, j[0], j[1]), jobs))
    totals = dict(zip(jobs, counts))
    with open(out, "w") as f:
        for op in operations():
            reps = repetitions(op)
            f.write("%s %d\n" % (op, (totals[(op, reps)] - totals[(op, 0)]) // reps))


if __name__ == "__main__":
    main()
