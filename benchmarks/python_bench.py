#!/usr/bin/env python3
"""ruvo_tag's load and save beside csv, pickle and pandas, in one process.

    python_bench.py ARCHIVE [--repeat N] [--report-only]

ARCHIVE is the benchmarks' million tags (``ruvo_fixture_archive OUT.tags``).
The same tags are written as CSV (by csv.writer) and pickled (a list of
(model_name, dcs_name, units) tuples, each text a str of its own, as a
program that made them in Python holds them) once; then each case runs
--repeat times, in turns with its peers, and the table gives medians and
the ratio ours / peer. The peak memory of a load is measured in a fresh
interpreter each: what it holds above the loaded array. Exit status 1 when
a figure misses its goal (never with --report-only). Import ruvo_tag from
the build tree with PYTHONPATH=build/<dir>/python, or from an installed
package. Without pandas its rows are left out.
"""

import argparse
import csv
import os
import pickle
import statistics
import subprocess
import sys
import tempfile
import timeit

import process_figures
import ruvo_tag

try:
    import pandas
except ImportError:
    pandas = None

# Run in a fresh interpreter: loads ARCHIVE as argv[2] says and prints the
# bytes resident above the start once loaded (the array), and the peak
# resident size less the size once loaded (what the load held beside the
# array; an upper bound, since the peak may be the interpreter's own
# before the load).
MEMORY_PROBE = r"""
import sys
import ruvo_tag
""" + process_figures.STATUS + r"""
def resident():
    return status("VmRSS")
def peak():
    return status("VmHWM")
start = resident()
if sys.argv[2] == "path":
    tags = ruvo_tag.load(sys.argv[1])
elif sys.argv[2] == "file":
    with open(sys.argv[1], "rb") as file:
        tags = ruvo_tag.load(file)
else:
    with open(sys.argv[1], "rb") as file:
        tags = ruvo_tag.loads(file.read())
loaded = resident()
print(loaded - start, max(0, peak() - loaded))
"""


def load_memory(archive, how):
    """(the array's bytes, the bytes held beside it at the peak)."""
    done = subprocess.run([sys.executable, "-c", MEMORY_PROBE, archive, how],
                          capture_output=True, text=True, check=True)
    array, extra = map(int, done.stdout.split())
    return array, extra


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("archive")
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()

    tags = ruvo_tag.load(args.archive)
    records = tags.to_records()
    # The peer's tuples hold a str each; to_records() shares equal units,
    # which also lets pickle store each once (the last row).
    own_records = [tuple(text.encode("utf-8", "surrogateescape").decode(
        "utf-8", "surrogateescape") for text in record) for record in records]
    with tempfile.TemporaryDirectory(prefix="ruvo_tag-bench-") as scratch:
        csv_path = os.path.join(scratch, "tags.csv")
        with open(csv_path, "w", newline="", encoding="utf-8") as file:
            csv.writer(file).writerows(records)
        with open(args.archive, "rb") as file:
            archive_bytes = file.read()
        pickled = pickle.dumps(own_records, protocol=pickle.HIGHEST_PROTOCOL)
        pickled_shared = pickle.dumps(records,
                                      protocol=pickle.HIGHEST_PROTOCOL)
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
            "pickle.loads (units shared)": lambda: pickle.loads(
                pickled_shared),
            "save": lambda: ruvo_tag.save(tags, out_tags),
            "dumps": lambda: ruvo_tag.dumps(tags),
            "csv.writer(...).writerows": write_csv,
            "pickle.dumps": lambda: pickle.dumps(
                records, protocol=pickle.HIGHEST_PROTOCOL),
        }
        if pandas is not None:
            cases["load(path).to_dataframe()"] = lambda: ruvo_tag.load(
                args.archive).to_dataframe()
            cases["pandas.read_csv"] = lambda: pandas.read_csv(
                csv_path, header=None, dtype=str, keep_default_na=False)
        times = {name: [] for name in cases}
        # In turns, so that a burst of load hits all; each turn starts one
        # case further on, so that no case always follows the same one (a
        # case runs slower after one that left much memory to give back).
        names = list(cases)
        for turn in range(args.repeat):
            for name in names[turn % len(names):] + names[:turn % len(names)]:
                times[name] += timeit.repeat(cases[name], number=1, repeat=1)
    medians = {name: statistics.median(t) for name, t in times.items()}

    rows = [
        ("load + to_records()", "list(csv.reader(...))", 1.0),
        ("load + to_records()", "pickle.loads", 1.2),
        ("load + to_records()", "pickle.loads (units shared)", None),
        ("loads + to_records()", "pickle.loads", None),
        ("save", "csv.writer(...).writerows", 1.0),
        ("save", "pickle.dumps", None),
        ("dumps", "pickle.dumps", None),
    ]
    if pandas is not None:
        rows.append(("load(path).to_dataframe()", "pandas.read_csv", 0.5))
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

    # Memory: what a load holds beside the array it makes, at its peak.
    print()
    print("| load | the array | held beside it at the peak | goal |")
    print("| --- | --- | --- | --- |")
    mib = 1 << 20
    for how, shown, goal in (("path", "load(path)", 16 * mib),
                             ("file", "load(file)", 16 * mib),
                             ("bytes", "loads(file.read())", None)):
        array, extra = load_memory(args.archive, how)
        miss = goal is not None and extra > goal
        missed |= miss
        figure = f"{extra / mib:.1f} MiB"
        print(f"| `{shown}` | {array / mib:.1f} MiB | "
              f"{'**%s**' % figure if miss else figure} | "
              f"{'<= %d MiB' % (goal // mib) if goal else '-'} |")
    return 1 if missed and not args.report_only else 0


if __name__ == "__main__":
    sys.exit(main())
