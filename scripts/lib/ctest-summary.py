#!/usr/bin/env python3
"""The summary of a test run from the JUnit files of its ctest runs (ctest --output-junit):

    ctest-summary.py [--provided REGEX]... <results.xml>...

Prints, for each file (named after its stage), how many tests passed, failed and were skipped,
then every skipped test with the reason it gave. Fails when a file is missing or unreadable, or
when a test skipped for a reason that matches a --provided pattern: something the run itself
sets up (such as the service that reads written files back), whose absence is a fault of the
run, not a limit of the platform.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET


def skip_reason(case):
    """What a skipped test said: GoogleTest's message after "Skipped", else CTest's own."""
    out = case.findtext("system-out") or ""
    said = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", out, re.S)
    if said and said.group(1).strip():
        return " ".join(said.group(1).split())
    skipped = case.find("skipped")
    return (skipped.get("message") if skipped is not None else "") or "(no reason given)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--provided", action="append", default=[])
    parser.add_argument("results", nargs="+")
    args = parser.parse_args()
    provided = [re.compile(p) for p in args.provided]
    ok = True
    totals = {"passed": 0, "failed": 0, "skipped": 0}
    skips = []
    print("== test summary")
    for path in args.results:
        stage = os.path.splitext(os.path.basename(path))[0]
        try:
            cases = ET.parse(path).getroot().iter("testcase")
        except (OSError, ET.ParseError) as e:
            print("%s: no results (%s)" % (stage, e))
            ok = False
            continue
        counts = {"passed": 0, "failed": 0, "skipped": 0}
        for case in cases:
            status = case.get("status")
            kind = "passed" if status == "run" else "skipped" if case.find("skipped") is not None else "failed"
            counts[kind] += 1
            if kind == "skipped":
                skips.append((stage, case.get("name"), skip_reason(case)))
        print("%s: %d passed, %d failed, %d skipped" % (stage, counts["passed"], counts["failed"], counts["skipped"]))
        for k in totals:
            totals[k] += counts[k]
    print("all: %d passed, %d failed, %d skipped" % (totals["passed"], totals["failed"], totals["skipped"]))
    for stage, name, reason in skips:
        fault = any(p.search(reason) for p in provided)
        print("skipped (%s) %s: %s%s" % (stage, name, reason,
                                          "  <- the run provides this: a fault" if fault else ""))
        ok = ok and not fault
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
