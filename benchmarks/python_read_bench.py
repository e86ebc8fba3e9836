#!/usr/bin/env python3
"""ruvo_tag.read_records / read_frame beside pickle and pandas.read_pickle.

    python_read_bench.py ARCHIVE [--tags N] [--repeat N] [--report-only]

Three lists of tags, each as an archive file: short texts (every text
fits std::string's in-place buffer), the benchmarks' own (ARCHIVE, made by
``ruvo_fixture_archive OUT.tags``), and one where a third of the model
names are 45 bytes long and every DCS name is unique (both made here, from
a fixed seed, with N tags, by default as many as ARCHIVE holds). For each
list, in one process and in turns (each turn starting one case further
on), it times ``read_records(path)`` against ``pickle.loads`` of the same
tuples (each text a str of its own, as a program that made them holds
them; and once more as read_records gives them, equal units one str),
``read_frame(path)`` against ``pandas.read_pickle`` of the same frame, and
for reference the load through a TagArray (``load(path).to_records()``,
``load(path).to_dataframe()``). Then each read runs once more in a fresh
interpreter, which reports its peak resident memory above what the
interpreter held before it (pandas and ruvo_tag imported). The tables give
medians; exit status 1 when a figure misses its goal (never with
--report-only). Import ruvo_tag from the build tree with
PYTHONPATH=build/<dir>/python.
"""

import argparse
import os
import pickle
import random
import statistics
import string
import subprocess
import sys
import tempfile
import timeit

import pandas

import process_figures
import ruvo_tag

# Run in a fresh interpreter: argv[1] is the case, argv[2] its file. Prints
# the peak resident bytes less those resident before the read.
MEMORY_PROBE = r"""
import pickle, sys
import pandas
import ruvo_tag
""" + process_figures.STATUS + r"""
case, path = sys.argv[1], sys.argv[2]
start = status("VmRSS")
if case == "read_frame":
    result = ruvo_tag.read_frame(path)
elif case == "read_records":
    result = ruvo_tag.read_records(path)
elif case == "load(path).to_dataframe()":
    result = ruvo_tag.load(path).to_dataframe()
elif case == "load(path).to_records()":
    result = ruvo_tag.load(path).to_records()
elif case == "pandas.read_pickle":
    result = pandas.read_pickle(path)
else:
    with open(path, "rb") as file:
        result = pickle.load(file)
print(status("VmHWM") - start)
"""


def short_tags(count, seed):
    """Model names of 4-15 bytes, DCS names like FI-123.PV, units of 1-4."""
    rng = random.Random(seed)
    letters = string.ascii_lowercase
    units = ["m3/h", "kg/h", "bar", "%", "degC", "kW", "rpm", "A"]
    return ruvo_tag.TagArray(
        ("".join(rng.choices(letters, k=rng.randint(4, 15))),
         f"FI-{rng.randrange(1000)}.PV", rng.choice(units))
        for _ in range(count))


def long_unique_tags(count, seed):
    """A third of the model names 45 bytes, the rest 6-20; every DCS name
    unique (its index in it); units of 1-12 bytes, 26 of them."""
    rng = random.Random(seed)
    letters = string.ascii_lowercase + "._"
    units = ["".join(rng.choices(letters, k=rng.randint(1, 12)))
             for _ in range(26)]
    return ruvo_tag.TagArray(
        ("".join(rng.choices(letters, k=45 if i % 3 == 0
                             else rng.randint(6, 20))),
         f"AREA{i % 97}.FIC-{i:07d}.PV", rng.choice(units))
        for i in range(count))


def own_texts(records):
    """The records with each text a str of its own."""
    return [tuple(text.encode("utf-8", "surrogateescape").decode(
        "utf-8", "surrogateescape") for text in record) for record in records]


def peak(case, path):
    done = subprocess.run([sys.executable, "-c", MEMORY_PROBE, case, path],
                          capture_output=True, text=True, check=True)
    return int(done.stdout)


def measure(name, archive, scratch, repeat):
    """Medians and peaks of one list's cases: {case: seconds}, {case: bytes}."""
    records = ruvo_tag.read_records(archive)
    frame = ruvo_tag.read_frame(archive)
    own = pickle.dumps(own_texts(records), protocol=pickle.HIGHEST_PROTOCOL)
    shared = pickle.dumps(records, protocol=pickle.HIGHEST_PROTOCOL)
    own_path = os.path.join(scratch, name + ".records.pickle")
    with open(own_path, "wb") as file:
        file.write(own)
    frame_path = os.path.join(scratch, name + ".frame.pickle")
    frame.to_pickle(frame_path)
    del records, frame
    cases = {
        "read_records": lambda: ruvo_tag.read_records(archive),
        "pickle.loads": lambda: pickle.loads(own),
        "pickle.loads (units shared)": lambda: pickle.loads(shared),
        "load(path).to_records()": lambda: ruvo_tag.load(
            archive).to_records(),
        "read_frame": lambda: ruvo_tag.read_frame(archive),
        "pandas.read_pickle": lambda: pandas.read_pickle(frame_path),
        "load(path).to_dataframe()": lambda: ruvo_tag.load(
            archive).to_dataframe(),
    }
    times = {case: [] for case in cases}
    names = list(cases)
    for turn in range(repeat):
        for case in names[turn % len(names):] + names[:turn % len(names)]:
            times[case] += timeit.repeat(cases[case], number=1, repeat=1)
    medians = {case: statistics.median(t) for case, t in times.items()}
    peaks = {case: peak(case, archive) for case in (
        "read_frame", "load(path).to_dataframe()", "read_records",
        "load(path).to_records()")}
    peaks["pandas.read_pickle"] = peak("pandas.read_pickle", frame_path)
    peaks["pickle.load"] = peak("pickle.load", own_path)
    return medians, peaks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("archive")
    parser.add_argument("--tags", type=int)
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()
    count = args.tags or len(ruvo_tag.load(args.archive))

    rows = [
        ("read_records", "pickle.loads", 1.0),
        ("read_records", "pickle.loads (units shared)", None),
        ("load(path).to_records()", "pickle.loads", None),
        ("read_frame", "pandas.read_pickle", 1.0),
        ("load(path).to_dataframe()", "pandas.read_pickle", None),
    ]
    peak_rows = [
        ("read_frame", "pandas.read_pickle", 1.1),
        ("load(path).to_dataframe()", "pandas.read_pickle", None),
        ("read_records", "pickle.load", None),
        ("load(path).to_records()", "pickle.load", None),
    ]
    load = os.getloadavg()
    print(f"{count} tags a list; Python {sys.version.split()[0]}, pandas "
          f"{pandas.__version__}; medians of {args.repeat}; load average "
          f"{load[0]:.1f} {load[1]:.1f} {load[2]:.1f} at the start")
    missed = False
    with tempfile.TemporaryDirectory(prefix="ruvo_tag-read-") as scratch:
        lists = [("short texts", None),
                 ("the benchmarks' own", args.archive),
                 ("a third of model names 45 bytes, DCS names unique", None)]
        for index, (title, archive) in enumerate(lists):
            if archive is None:
                archive = os.path.join(scratch, f"list{index}.tags")
                make = short_tags if index == 0 else long_unique_tags
                ruvo_tag.save(make(count, seed=index), archive)
            medians, peaks = measure(f"list{index}", archive, scratch,
                                     args.repeat)
            print()
            print(f"{title} ({os.path.getsize(archive)} bytes as an archive)")
            print()
            print("| case | peer | ours | peer's | ratio | goal |")
            print("| --- | --- | --- | --- | --- | --- |")
            for ours, peer, goal in rows:
                ratio = medians[ours] / medians[peer]
                missed |= goal is not None and ratio > goal
                print(f"| `{ours}` | `{peer}` | {medians[ours] * 1e3:.0f} ms "
                      f"| {medians[peer] * 1e3:.0f} ms | "
                      + (f"**{ratio:.2f}**" if goal and ratio > goal
                         else f"{ratio:.2f}")
                      + f" | {'<= %.1f' % goal if goal else '-'} |")
            for ours, peer, goal in peak_rows:
                ratio = peaks[ours] / peaks[peer]
                missed |= goal is not None and ratio > goal
                print(f"| `{ours}` peak | `{peer}` peak | "
                      f"{peaks[ours] / 2**20:.0f} MiB | "
                      f"{peaks[peer] / 2**20:.0f} MiB | "
                      + (f"**{ratio:.2f}**" if goal and ratio > goal
                         else f"{ratio:.2f}")
                      + f" | {'<= %.1f' % goal if goal else '-'} |")
    load = os.getloadavg()
    print()
    print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} at the end")
    return 1 if missed and not args.report_only else 0


if __name__ == "__main__":
    sys.exit(main())
