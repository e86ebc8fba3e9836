#!/usr/bin/python3
"""Times `ruvo_tagtool import` of a CSV list beside pandas and Python's csv.

    benchmarks/list_import.py BUILD [--repetitions N] [--report-only]

BUILD is a Release build directory holding tools/ruvo_tagtool and
benchmarks/ruvo_fixture_archive. The script stores the benchmarks'
fixed-seed million tags as an archive, exports it as CSV with the tool, and
then, in one run, with the repetitions of the three interleaved:

  import        ruvo_tagtool import LIST.csv -o OUT.tags, as a process: wall
                time from start to exit (reading, parsing, building the tag
                array, storing the archive) and its peak resident memory;
                the list and OUT.tags on /dev/shm, so that the figure is the
                tool's work rather than the disk's
  import, disk  the same with OUT.tags in the temporary directory (TMPDIR),
                on a disk: import makes the archive durable before renaming
                it into place, so this adds the disk's flush; not judged
  pandas        pandas.read_csv(LIST.csv, dtype=str, keep_default_na=False),
                in this process: parsing only, every cell kept as text
  csv module    list(csv.reader(...)) over the open file, in this process

and prints the medians. Goals: import <= 0.4 x the wall time of pandas, and
its peak resident memory <= the list's size + 200 MiB. Exits 1 when a goal
is missed, unless --report-only (CI runs it so, once, as a smoke test: its
machines are too noisy to judge times).

Needs Debian's python3-pandas and time (GNU time, for the peak memory);
run it with /usr/bin/python3.
"""
import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pandas

from process_figures import timed

MIB = 1024 * 1024
TIME_GOAL = 0.4  # import / pandas.read_csv
MEMORY_SLACK = 200 * MIB  # over the list's size


def run_import(tool, listed, archive, work):
    """Wall seconds and peak resident bytes of one import process."""
    return timed([tool, "import", listed, "-o", archive], work)


def run_pandas(listed):
    start = time.perf_counter()
    frame = pandas.read_csv(listed, dtype=str, keep_default_na=False)
    wall = time.perf_counter() - start
    return wall, len(frame)


def run_csv_module(listed):
    start = time.perf_counter()
    with open(listed, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    wall = time.perf_counter() - start
    return wall, len(rows) - 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()
    tool = os.path.join(args.build, "tools", "ruvo_tagtool")
    maker = os.path.join(args.build, "benchmarks", "ruvo_fixture_archive")

    memory = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(prefix="ruvo-list-bench-",
                                     dir=memory) as work, \
            tempfile.TemporaryDirectory(prefix="ruvo-list-bench-") as disk:
        fixture = os.path.join(work, "fixture.tags")
        listed = os.path.join(work, "fixture.csv")
        archive = os.path.join(work, "imported.tags")
        subprocess.run([maker, fixture], check=True)
        subprocess.run([tool, "export", fixture, "-o", listed], check=True)
        size = os.path.getsize(listed)

        on_disk = os.path.join(disk, "imported.tags")
        ours, rss, durable, theirs, module = [], [], [], [], []
        for _ in range(args.repetitions):
            wall, peak = run_import(tool, listed, archive, work)
            ours.append(wall)
            rss.append(peak)
            durable.append(run_import(tool, listed, on_disk, work)[0])
            wall, rows = run_pandas(listed)
            theirs.append(wall)
            wall, rows_csv = run_csv_module(listed)
            module.append(wall)
        with open(fixture, "rb") as a, open(archive, "rb") as b:
            if a.read() != b.read():
                sys.exit("the imported archive differs from the fixture")

    import_s = statistics.median(ours)
    durable_s = statistics.median(durable)
    pandas_s = statistics.median(theirs)
    csv_s = statistics.median(module)
    peak = max(rss)
    ratio = import_s / pandas_s
    memory_goal = size + MEMORY_SLACK
    print(f"list: {rows} tags, {size / MIB:.1f} MiB of CSV; "
          f"medians of {args.repetitions}; list and archive in "
          f"{memory or tempfile.gettempdir()}")
    print("| reader | wall time | ratio to pandas | peak memory |")
    print("| --- | --- | --- | --- |")
    print(f"| ruvo_tagtool import (parse + store) | {import_s * 1000:.0f} ms "
          f"| {ratio:.2f} (goal <= {TIME_GOAL}) | {peak / MIB:.0f} MiB "
          f"(goal <= {memory_goal / MIB:.0f}) |")
    print(f"| the same, archive on disk (flushed) | {durable_s * 1000:.0f} ms "
          f"| {durable_s / pandas_s:.2f} | - |")
    print(f"| pandas.read_csv, text columns | {pandas_s * 1000:.0f} ms | 1 | - |")
    print(f"| csv.reader into a list | {csv_s * 1000:.0f} ms "
          f"| {csv_s / pandas_s:.2f} | - |")
    if rows_csv != rows:
        sys.exit(f"pandas read {rows} rows, the csv module {rows_csv}")

    missed = ratio > TIME_GOAL or peak > memory_goal
    if missed:
        print("a goal is missed" + (" (not judged)" if args.report_only else ""))
    return 1 if missed and not args.report_only else 0


if __name__ == "__main__":
    sys.exit(main())
