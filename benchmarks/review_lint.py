#!/usr/bin/python3
"""Times `lint` beside pandas and beside import's reading of the same list.

    benchmarks/review_lint.py BUILD [--sizes N ...] [--repetitions R]
                              [--report-only]

BUILD is a Release (or RelWithDebInfo) build directory holding
benchmarks/review_benchmarks. For each size (default 10^5, 10^6, 10^7) the
script writes one CSV list into /dev/shm (else TMPDIR): model names in seven units with
every 100th tag a duplicate of the one before it and one name given to
10^4 tags (a key repeated 10^4 times), DCS names unique but for "Unknown"
on every 50th tag and "<No Value>" on every 40th, units from a short
cycle with an empty one, and a stray space on every 500th model name.
Then, in one run:

  lint          BM_Lint/ruvo: lintTags on the list as read (every kind)
  lint, no dup  BM_Lint/ruvo_no_repeats: --ignore of both duplicate kinds
  read          BM_ReadList: readTagSource of the list, the reading that
                `import` does before it stores the archive
  import        BM_Import: that and the archive stored (storeTagArchive)
                beside the list: import's whole work, less the process
  pandas        on a frame of the same list (read_csv(dtype=str,
                keep_default_na=False), not timed): duplicated() of the
                model and DCS names (DCS placeholders left out), eq("")
                and eq("Unknown") of the DCS names and units, and
                str.strip() != text of each column; "+ chars" adds the
                control and format character checks (str.contains of a
                character class), which lint does too

Each is the best of R repetitions (default 3). Goals: lint <= 0.5 x pandas
(without the character checks), lint <= 0.5 x import, and lint's time per
tag at the largest size within 1.3 x that at the smallest. Exits 1 when one
is missed, unless --report-only. Needs Debian's python3-pandas.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import pandas

GOAL_PANDAS = 0.5
GOAL_IMPORT = 0.5
GOAL_GROWTH = 1.3


def write_list(path, n):
    units = ["kW", "m3/h", "degC", "", "%", "bar", "kg/h"]
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("Model name,DCS name,Units\n")
        lines = []
        for i in range(n):
            if i < 10000:
                model = "spare.channel"
            elif i % 100 == 1:
                model = "unit%d.area%d.tag%07d.pv" % ((i - 1) % 7, (i - 1) // 1000, i - 1)
            else:
                model = "unit%d.area%d.tag%07d.pv" % (i % 7, i // 1000, i)
            if i % 500 == 3:
                model += " "
            dcs = ("Unknown" if i % 50 == 7 else "<No Value>" if i % 40 == 9
                   else "%dXI-%07d.PV" % (i % 9, i))
            lines.append("%s,%s,%s\n" % (model, dcs, units[i % len(units)]))
            if len(lines) == 100000:
                out.write("".join(lines))
                lines = []
        out.write("".join(lines))


def pandas_checks(frame, characters):
    model, dcs, units = frame["Model name"], frame["DCS name"], frame["Units"]
    placeholder = dcs.isin(["", "Unknown", "<No Value>", "-", "n/a"])
    found = int(model.duplicated().sum())
    found += int((dcs.duplicated() & ~placeholder).sum())
    for column in (dcs, units):
        found += int(column.eq("").sum()) + int(column.eq("Unknown").sum())
    found += int(model.eq("").sum())
    for column in (model, dcs, units):
        found += int((column.str.strip() != column).sum())
        if characters:
            found += int(column.str.contains(
                "[\x00-\x1f\x7f-\x9f\u00ad\u200b-\u200f\u202a-\u202e"
                "\u2060-\u2064\u2066-\u206f\ufeff]", regex=True).sum())
    return found


def best_of(repetitions, run):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--sizes", type=int, nargs="+",
                        default=[100000, 1000000, 10000000])
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()
    binary = os.path.join(args.build, "benchmarks", "review_benchmarks")

    # In memory where there is /dev/shm: import makes its archive durable,
    # and a disk's flush is not import's work.
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=shm) as work:
        lists = []
        for n in args.sizes:
            path = os.path.join(work, "lint_%d.csv" % n)
            write_list(path, n)
            lists.append(path)
        print("load average %.2f %.2f %.2f" % os.getloadavg(), flush=True)
        env = dict(os.environ, RUVO_LINT_LISTS=",".join(lists))
        result = subprocess.run(
            [binary, "--benchmark_format=json",
             "--benchmark_repetitions=%d" % args.repetitions,
             "--benchmark_report_aggregates_only=false"],
            env=env, check=True, capture_output=True, text=True)
        ours = {}
        for case in json.loads(result.stdout)["benchmarks"]:
            if case.get("run_type") != "iteration":
                continue
            seconds = case["real_time"] / 1000.0  # reported in ms
            name = case["run_name"].split("/iterations:")[0]
            ours[name] = min(ours.get(name, seconds), seconds)
        rows, failed = [], []
        per_tag = {}
        for n, path in zip(args.sizes, lists):
            frame = pandas.read_csv(path, dtype=str, keep_default_na=False)
            plain = best_of(args.repetitions, lambda: pandas_checks(frame, False))
            chars = best_of(args.repetitions, lambda: pandas_checks(frame, True))
            del frame
            lint = ours["BM_Lint/ruvo/%d" % n]
            nodup = ours["BM_Lint/ruvo_no_repeats/%d" % n]
            read = ours["BM_ReadList/%d" % n]
            imported = ours["BM_Import/%d" % n]
            per_tag[n] = lint / n
            rows.append((n, lint, nodup, read, imported, plain, chars))
            if lint > GOAL_PANDAS * plain:
                failed.append("lint/pandas at %d" % n)
            if lint > GOAL_IMPORT * imported:
                failed.append("lint/import at %d" % n)
        print("%9s %8s %8s %8s %8s %8s %8s %7s %7s %7s %7s %6s" % (
            "tags", "lint s", "no dup", "read s", "import", "pandas",
            "+chars", "/pandas", "/+chars", "/import", "/read", "ns/tag"))
        for n, lint, nodup, read, imported, plain, chars in rows:
            print("%9d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %7.3f %7.3f %7.3f %7.3f %6.1f" % (
                n, lint, nodup, read, imported, plain, chars, lint / plain,
                lint / chars, lint / imported, lint / read, lint / n * 1e9))
        small, large = min(per_tag), max(per_tag)
        growth = per_tag[large] / per_tag[small]
        print("per tag at %d / at %d: %.3f" % (large, small, growth))
        if growth > GOAL_GROWTH:
            failed.append("growth")
        print("load average %.2f %.2f %.2f" % os.getloadavg())
        if failed and not args.report_only:
            print("missed: " + ", ".join(failed))
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
