#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Summarises a CTest run for scripts/run-tests: one line per test program
(a GoogleTest executable with all its tests, or a script test on its own),
then the whole output of every test that failed, then CTest's own closing
summary from its console log.

Usage: summarize-tests.py TESTS_JSON JUNIT_XML CTEST_LOG
TESTS_JSON is `ctest --show-only=json-v1`, JUNIT_XML is ctest's
--output-junit file and CTEST_LOG its console output.
"""
import collections
import json
import os
import sys
import xml.etree.ElementTree as ElementTree


def programs_by_test(tests_json):
    """Maps each test's name to the program it belongs to."""
    programs = {}
    for test in json.load(open(tests_json, encoding="utf-8"))["tests"]:
        command = test.get("command") or [""]
        program = os.path.basename(command[0])
        programs[test["name"]] = program if program.startswith("test_") else test["name"]
    return programs


def outcome(case):
    if case.find("failure") is not None or case.get("status") == "fail":
        return "failed"
    if case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
        return "skipped"
    return "passed"


def closing_summary(log_lines):
    """CTest's lines from its "% tests passed" line to the end."""
    for index, line in enumerate(log_lines):
        if "% tests passed" in line:
            return log_lines[index:]
    return log_lines


def main(tests_json, junit_xml, ctest_log):
    log_lines = open(ctest_log, encoding="utf-8", errors="replace").read().splitlines()
    if not os.path.exists(junit_xml):
        print("\n".join(log_lines))
        return
    programs = programs_by_test(tests_json)
    counts = collections.defaultdict(collections.Counter)
    seconds = collections.defaultdict(float)
    failures = []
    for case in ElementTree.parse(junit_xml).getroot().iter("testcase"):
        name = case.get("name")
        program = programs.get(name, name)
        result = outcome(case)
        counts[program][result] += 1
        seconds[program] += float(case.get("time") or 0)
        if result == "failed":
            output = case.findtext("system-out") or ""
            failures.append((name, output.rstrip("\n")))
    width = max(len(program) for program in counts) if counts else 0
    for program in sorted(counts):
        count = counts[program]
        parts = [f"{count['passed']} passed"]
        parts += [f"{count[kind]} {kind}" for kind in ("failed", "skipped") if count[kind]]
        mark = "FAILED" if count["failed"] else "ok"
        print(f"{mark:6} {program:{width}}  {', '.join(parts)}  ({seconds[program]:.1f} s)")
    for name, output in failures:
        print(f"\n===== {name} failed; its output:")
        print(output)
    print()
    print("\n".join(closing_summary(log_lines)))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
