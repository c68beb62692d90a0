#!/usr/bin/env python3
"""Ratio tables from a Google Benchmark JSON file: the engine's run against the reference it is measured
beside, as Markdown, one row per case.

Runs are paired by name: "<case>/engine" with "<case>/sdl" (the software blits), and the pairs given with
--pair (e.g. BM_TrackedAllocFree:BM_MallocFree for the allocator, where lower time wins). Repetitions are
folded to their median, so a run with --benchmark_repetitions gives the median ratio.

    bench/ratio_table.py out.json [--pair ENGINE:REFERENCE ...] [--filter TEXT] [--below RATIO]
"""
import argparse
import json
import re
import statistics
import sys

AGGREGATE = re.compile(r"_(mean|median|stddev|cv)$")
MIN_TIME = re.compile(r"/min_time:[0-9.]+")


def load_times(path):
    """Median real time in ns per run name (repetitions folded, aggregates skipped)."""
    with open(path, encoding="utf-8") as source:
        runs = json.load(source)["benchmarks"]
    units = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    samples = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = MIN_TIME.sub("", AGGREGATE.sub("", run.get("run_name", run["name"])))
        if run.get("error_occurred"):
            continue
        samples.setdefault(name, []).append(run["real_time"] * units[run.get("time_unit", "ns")])
    return {name: statistics.median(times) for name, times in samples.items()}


def natural_key(name):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", name)]


def blit_pairs(times):
    for name in sorted(times, key=natural_key):
        if name.endswith("/engine"):
            case = name[: -len("/engine")]
            if case + "/sdl" in times:
                yield case, times[name], times[case + "/sdl"]


def named_pairs(times, pairs):
    for pair in pairs:
        engine, reference = pair.split(":")
        for name in sorted(times, key=natural_key):
            if name == engine or name.startswith(engine + "/"):
                twin = reference + name[len(engine):]
                if twin in times:
                    yield name, times[name], times[twin]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("json")
    parser.add_argument("--pair", action="append", default=[], help="ENGINE:REFERENCE run name prefixes")
    parser.add_argument("--filter", default="", help="only cases whose name holds this text")
    parser.add_argument("--below", type=float, default=None, help="only cases whose speed-up is below this")
    parser.add_argument("--cost", action="store_true", help="show engine time / reference time instead")
    args = parser.parse_args()

    times = load_times(args.json)
    rows = list(named_pairs(times, args.pair)) if args.pair else list(blit_pairs(times))
    column = "cost (engine / reference)" if args.cost else "speed-up (reference / engine)"
    print(f"| case | engine ns | reference ns | {column} |")
    print("|---|---:|---:|---:|")
    for case, engine, reference in rows:
        ratio = reference / engine
        if args.filter not in case or (args.below is not None and ratio >= args.below):
            continue
        shown = engine / reference if args.cost else ratio
        print(f"| {case} | {engine:.1f} | {reference:.1f} | {shown:.2f}x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
