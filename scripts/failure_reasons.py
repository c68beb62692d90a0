#!/usr/bin/env python3
"""Prints why the programs of a ctest run failed, from its LastTest.log, in few lines.

A failing program's whole output is long (the engine's log goes with it) and a CI summary may show only
the start and the end of a run, so the lines that say why are picked out and printed last: the test
framework's failures, sanitizer reports and each program's last lines.
"""
import re
import sys

REASON = re.compile(r"^\[  FAILED  \]|^SUMMARY: |^terminate called|Assertion .* failed")
# A framework failure's own line is followed by what was expected and what was seen, a sanitizer's by
# the stack that shows where.
DETAILED = [(re.compile(r": Failure$"), 8),
            (re.compile(r"ERROR: |runtime error:|Sanitizer.*(CHECK failed|fatal error)"), 24)]
# Where a sanitizer's report turns from the stacks to its memory map.
DETAIL_END = re.compile(r"^Shadow bytes around")
SECTION_START = re.compile(r"^\d+/\d+ Testing: (\S+)")
LINES_PER_PROGRAM = 30
# A program that ends in an unforeseen way says so last.
TAIL_LINES = 6
LINE_WIDTH = 200


def sections(log_lines):
    """Yields (name, output lines, passed) for every program in the log."""
    name, output, state, passed = None, [], "head", False
    for line in log_lines:
        start = SECTION_START.match(line)
        if start:
            name, output, state, passed = start.group(1), [], "head", False
        elif name is None:
            continue
        elif state == "head" and line == "Output:":
            state = "before output"
        elif state == "before output":
            state = "output"
        elif state == "output" and line == "<end of output>":
            state = "tail"
        elif state == "output":
            output.append(line)
        elif line == "Test Passed.":
            passed = True
        elif line.startswith(f'"{name}" end time:'):
            yield name, output, passed
            name = None


def reasons(output):
    picked, detail_left = [], 0
    for line in output:
        if DETAIL_END.search(line):
            detail_left = 0
        for start, detail_lines in DETAILED:
            if start.search(line):
                detail_left = max(detail_left, detail_lines + 1)
        if detail_left > 0 or REASON.search(line):
            picked.append(line)
        detail_left = max(detail_left - 1, 0)
    tail = [line for line in output[-TAIL_LINES:] if line not in picked]
    return picked[:LINES_PER_PROGRAM] + tail


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        log_lines = log.read().splitlines()
    for name, output, passed in sections(log_lines):
        if passed:
            continue
        print(f"--- {name}")
        for line in reasons(output):
            print(line[:LINE_WIDTH])


if __name__ == "__main__":
    main()
