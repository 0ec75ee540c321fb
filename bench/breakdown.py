#!/usr/bin/env python3
"""Where the instructions of one read and one write go, phase by phase.

For the event configuration, the session and the job configuration at 10 and 1000 filters,
ours and raw pugixml, each phase (the prolog and encoding, pugixml's parse, the check pass,
the lookups, the getters and setters, the serializer, the teardown) is counted by valgrind's
callgrind with --toggle-collect on the functions of the phase, over COUNT calls of the
operation run alone (zelci_bench --repeat) less one call, so that a call's own instructions
remain (the first call's lazy binding is in both and cancels).

  bench/breakdown.py [--documents=SET] BENCH [BENCH_BEFORE]   (BENCH: the Release zelci_bench)

SET is the set of documents (plain, the default, or users; see zelci_bench --documents).

prints a Markdown table per document: instructions per call of each phase, with a column of
BENCH_BEFORE (an older build of the same program) when given. Runs three callgrinds at a time.
"""
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

RECORDS = [("EventConfig", "event configuration", "", 200),
             ("SessionInfo", "session", "", 50),
             ("JobConfiguration", "job configuration, 10 filters", "/10", 30),
             ("JobConfiguration", "job configuration, 1000 filters", "/1000", 2)]

# Phases: label and the functions that make it up (callgrind patterns, none nested in another).
READ_OURS = [
    ("whole read", ["*FromXmlString(*"]),
    ("Unserialize", ["xmlpp::CXmlDocument::Unserialize(*"]),
    ("- prolog and encoding", ["xml::detail::PrepareText(*", "xml::detail::IsUsualText(*"]),
    ("- copy for the parser, NUL check and line index", ["xml::detail::CopyFindingNul(*"]),
    ("- pugixml's parse", ["pugi::xml_document::load_buffer*(*"]),
    ("- check pass", ["xml::detail::CheckMarkup(*CheckFailure&)"]),
    ("element lookups", ["xmlpp::CXmlDocument::GetRootNode(*", "xmlpp::CXmlNode::GetFirstChildNode(*",
                         "xmlpp::CXmlNode::GetChildNodes*"]),
    ("attribute getters (lookup, typed conversion, copy)", ["xmlpp::CXmlNode::Get*Attribute*"]),
    ("- of which pugixml's attribute()", ["pugi::xml_node::attribute(*"]),
    ("teardown (handles, document)", ["xml::xml_holder_t::~xml_holder_t(*"]),
]
READ_RAW = [
    ("whole read", ["bench::*Read*Pugixml(*"]),
    ("- pugixml's parse", ["pugi::xml_document::load_buffer(*"]),
    ("element lookups", ["pugi::xml_node::child(*", "pugi::xml_node::next_sibling(char*"]),
    ("- of which pugixml's attribute()", ["pugi::xml_node::attribute(*"]),
    ("teardown (handles, document)", ["pugi::xml_document::~xml_document(*"]),
]
WRITE_OURS = [
    ("whole write", ["*ToXmlString*"]),
    ("document creation", ["xmlpp::CXmlDocument::CreateNew(*"]),
    ("element creation", ["xmlpp::CXmlNode::CreateChildNode(*", "xmlpp::CXmlDocument::CreateRootNode(*"]),
    ("attribute setters (formatting included)", ["xmlpp::CXmlNode::Set*Attribute(*"]),
    ("- of which pugixml's append_attribute, set_value",
     ["pugi::xml_node::append_attribute(*", "pugi::xml_attribute::set_value(*"]),
    ("serializer", ["xmlpp::CXmlDocument::Serialize*"]),
    ("teardown (handles, document)", ["xml::xml_holder_t::~xml_holder_t(*"]),
]
WRITE_RAW = [
    ("whole write", ["bench::*Write*Pugixml*"]),
    ("element creation", ["pugi::xml_node::append_child(char*"]),
    ("- of which pugixml's append_attribute, set_value",
     ["pugi::xml_node::append_attribute(*", "pugi::xml_attribute::set_value(*"]),
    ("serializer", ["pugi::xml_document::save(*"]),
    ("teardown (handles, document)", ["pugi::xml_document::~xml_document(*"]),
]


DOCUMENTS = "plain"


def count(binary, op, reps, patterns):
    args = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    args += ["--toggle-collect=" + p for p in patterns]
    args += [binary, "--documents=" + DOCUMENTS, "--repeat=%s:%d" % (op, reps)]
    result = subprocess.run(args, capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", result.stderr).group(1))


def per_call(binary, op, reps, patterns):
    return (count(binary, op, reps, patterns) - count(binary, op, 0, patterns)) // reps


def main():
    global DOCUMENTS
    args = sys.argv[1:]
    if args and args[0].startswith("--documents="):
        DOCUMENTS = args.pop(0)[len("--documents="):]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    binaries = args
    jobs = []
    for doc, title, size, reps in RECORDS:
        for kind, phases_ours, phases_raw in (("read", READ_OURS, READ_RAW),
                                              ("write", WRITE_OURS, WRITE_RAW)):
            for impl, phases in (("ours", phases_ours), ("pugixml", phases_raw)):
                op = "%s/%s/%s%s" % (doc, kind, impl, size)
                for label, patterns in phases:
                    for binary in binaries:
                        jobs.append((title, kind, impl, label, binary, op, reps, patterns))
    with ThreadPoolExecutor(3) as pool:
        counts = list(pool.map(lambda j: per_call(j[4], j[5], j[6], j[7]), jobs))
    table = {}
    for job, value in zip(jobs, counts):
        table[job[:5]] = value
    for doc, title, size, reps in RECORDS:
        for kind, phases_ours, phases_raw in (("read", READ_OURS, READ_RAW),
                                              ("write", WRITE_OURS, WRITE_RAW)):
            print("\n%s, %s: instructions per call\n" % (title.capitalize(), kind))
            if len(binaries) == 2:
                print("| phase | ours | ours before | raw pugixml |\n|---|---:|---:|---:|")
            else:
                print("| phase | ours | raw pugixml |\n|---|---:|---:|")
            raw_labels = [label for label, _ in phases_raw]
            for label, _ in phases_ours:
                row = [label, "%d" % table[(title, kind, "ours", label, binaries[0])]]
                if len(binaries) == 2:
                    row.append("%d" % table[(title, kind, "ours", label, binaries[1])])
                raw = table.get((title, kind, "pugixml", label, binaries[0]))
                row.append("" if label not in raw_labels else "%d" % raw)
                print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
