#!/usr/bin/env python3
"""ruvo_tag's load and save beside csv and pickle, in one process.

    python_bench.py ARCHIVE [--repeat N] [--report-only]

ARCHIVE is the benchmarks' million tags (``ruvo_fixture_archive OUT.tags``).
The same tags are written as CSV (by csv.writer) and pickled (a list of
(model_name, dcs_name, units) tuples) once; then each case runs --repeat
times, in turns with its peers, and the table gives medians and the ratio
ours / peer. Exit status 1 when a ratio misses its goal (never with
--report-only). Import ruvo_tag from the build tree with
PYTHONPATH=build/<dir>/python, or from an installed package.
"""

import argparse
import csv
import os
import pickle
import statistics
import sys
import tempfile
import timeit

import ruvo_tag


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("archive")
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()

    tags = ruvo_tag.load(args.archive)
    records = tags.to_records()
    with tempfile.TemporaryDirectory(prefix="ruvo_tag-bench-") as scratch:
        csv_path = os.path.join(scratch, "tags.csv")
        with open(csv_path, "w", newline="", encoding="utf-8") as file:
            csv.writer(file).writerows(records)
        with open(args.archive, "rb") as file:
            archive_bytes = file.read()
        pickled = pickle.dumps(records, protocol=pickle.HIGHEST_PROTOCOL)
        out_tags = os.path.join(scratch, "out.tags")
        out_csv = os.path.join(scratch, "out.csv")

        def read_csv():
            with open(csv_path, newline="", encoding="utf-8") as file:
                return list(csv.reader(file))

        def write_csv():
            with open(out_csv, "w", newline="", encoding="utf-8") as file:
                csv.writer(file).writerows(records)

        cases = {
            "load + to_records()": lambda: ruvo_tag.load(
                args.archive).to_records(),
            "loads + to_records()": lambda: ruvo_tag.loads(
                archive_bytes).to_records(),
            "list(csv.reader(...))": read_csv,
            "pickle.loads": lambda: pickle.loads(pickled),
            "save": lambda: ruvo_tag.save(tags, out_tags),
            "dumps": lambda: ruvo_tag.dumps(tags),
            "csv.writer(...).writerows": write_csv,
            "pickle.dumps": lambda: pickle.dumps(
                records, protocol=pickle.HIGHEST_PROTOCOL),
        }
        times = {name: [] for name in cases}
        for _ in range(args.repeat):  # in turns: a burst of load hits all
            for name, case in cases.items():
                times[name] += timeit.repeat(case, number=1, repeat=1)
    medians = {name: statistics.median(t) for name, t in times.items()}

    rows = [
        ("load + to_records()", "list(csv.reader(...))", 1.0),
        ("load + to_records()", "pickle.loads", 2.0),
        ("loads + to_records()", "pickle.loads", None),
        ("save", "csv.writer(...).writerows", 1.0),
        ("save", "pickle.dumps", None),
        ("dumps", "pickle.dumps", None),
    ]
    print(f"{len(tags)} tags, {len(archive_bytes)} bytes as an archive, "
          f"{os.path.getsize(args.archive)} on disk; Python "
          f"{sys.version.split()[0]}; medians of {args.repeat}")
    print()
    print("| case | peer | ours | peer's | ratio | goal |")
    print("| --- | --- | --- | --- | --- | --- |")
    missed = False
    for ours, peer, goal in rows:
        ratio = medians[ours] / medians[peer]
        miss = goal is not None and ratio > goal
        missed |= miss
        shown = f"**{ratio:.2f}**" if miss else f"{ratio:.2f}"
        print(f"| `{ours}` | `{peer}` | {medians[ours] * 1e3:.0f} ms | "
              f"{medians[peer] * 1e3:.0f} ms | {shown} | "
              f"{'<= %.1f' % goal if goal else '-'} |")
    return 1 if missed and not args.report_only else 0


if __name__ == "__main__":
    sys.exit(main())
