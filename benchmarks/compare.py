#!/usr/bin/env python3
"""Runs the benchmark binary once with repetitions and prints, for each case
of ours, the ratio of its median time to its peer's median from the same run.

    benchmarks/compare.py BUILD/benchmarks/ruvo_benchmarks [--repetitions N]
        [--emulator wine] [--benchmark_... flags for the binary]

Single-threaded cases compare CPU time; cases timed in real time (the
threaded ones) compare wall time per operation. Exits 1 when a ratio misses
its target, 2 when the binary fails.
"""
import argparse
import json
import re
import subprocess
import sys

# (case, peer, the ratio the case must not exceed; None: shown, not judged)
PAIRS = [
    ("BM_Share/ruvo", "BM_Share/shared_ptr", 2.2),
    ("BM_Share/ruvo", "BM_Share/floor", 1.3),
    ("BM_ShareThreads/ruvo", "BM_ShareThreads/shared_ptr", 1.43),
    # The lock protocol alone under the same contention.
    ("BM_ShareThreads/ruvo", "BM_ShareThreads/floor", None),
    ("BM_ShareThreads/floor", "BM_ShareThreads/shared_ptr", None),
    # The same sharing on blocks whose lock and count words lie on one cache
    # line or two, and the protocol with its count step on a line apart.
    ("BM_ShareThreads/words_one_line", "BM_ShareThreads/floor", None),
    ("BM_ShareThreads/words_two_lines", "BM_ShareThreads/floor", None),
    ("BM_ShareThreads/words_two_lines", "BM_ShareThreads/floor_count_apart",
     None),
    ("BM_ShareThreads/floor_count_apart", "BM_ShareThreads/floor", None),
    ("BM_SetTagCount/ruvo", "BM_SetTagCount/std_vector", 1.1),
    ("BM_Store/ruvo", "BM_Store/cereal", 0.7),
    ("BM_Store/ruvo", "BM_Store/memcpy", 3.0),
    ("BM_Load/ruvo", "BM_Load/cereal", 0.8),
    ("BM_Load/ruvo", "BM_Load/strings", 2.0),
    # What the 1024-byte buffer that loading goes through costs by itself.
    ("BM_Load/via_buffer", "BM_Load/strings", None),
    ("BM_Print/ruvo", "BM_Print/ostream_write", 2.0),
    ("BM_Select/ruvo", "BM_Select/std_vector", 1.5),
    ("BM_Longest/ruvo", "BM_Longest/std_vector", 1.2),
]

# Targets of their own on a warm heap (ruvo_benchmarks_warm), where loading
# gains nothing from fresh pages: the peers reuse freed memory as we do.
WARM_TARGETS = {
    ("BM_Load/ruvo", "BM_Load/cereal"): 0.9,
}

SUFFIXES = re.compile(r"/(real_time|threads:\d+|min_time:[\d.]+)")


def run(binary, repetitions, extra, emulator=None):
    command = ([emulator] if emulator else []) + [
        binary,
        f"--benchmark_repetitions={repetitions}",
        "--benchmark_report_aggregates_only=true",
        "--benchmark_format=json",
        # Repetitions of all cases in random order: a burst of load from
        # elsewhere on the machine then falls on cases and peers alike.
        "--benchmark_enable_random_interleaving=true",
    ] + extra
    done = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{binary} failed with status {done.returncode}")
    return json.loads(done.stdout)


def medians(report):
    """Maps each case's short name to (seconds, timed in real time): the
    median of its repetitions, or its one run when it ran once."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    found = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):  # skipped by the case itself
            continue
        single = entry.get("run_type") == "iteration"
        if not single and entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"]
        real = "/real_time" in name
        seconds = entry["real_time" if real else "cpu_time"]
        found[SUFFIXES.sub("", name)] = (seconds * scale[entry["time_unit"]],
                                         real)
    return found


def show(seconds):
    for unit, factor in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= factor:
            return f"{seconds / factor:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--report-only", action="store_true",
                        help="exit 0 whatever the ratios (for smoke runs)")
    parser.add_argument("--emulator",
                        help="runs the binary through this (e.g. wine)")
    # Any other flag (--benchmark_filter=..., say) goes to the binary.
    args, extra = parser.parse_known_args()

    report = run(args.binary, args.repetitions, extra, args.emulator)
    times = medians(report)
    context = report.get("context", {})
    runs = ("one run of each case" if args.repetitions == 1 else
            f"medians of {args.repetitions} repetitions")
    print(f"{context.get('host_name', '?')}: {context.get('num_cpus', '?')} "
          f"CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
          f"{runs}; long texts "
          f"{context.get('long_text_share', '?')}")

    rows = [("case", "peer", "case time", "peer time", "ratio", "target", "")]
    missed = 0
    warm = context.get("heap", "").startswith("warm")
    print(f"heap: {context.get('heap', '?')}")
    for case, peer, target in PAIRS:
        if warm:
            target = WARM_TARGETS.get((case, peer), target)
        bound = "-" if target is None else f"<= {target}"
        if case not in times or peer not in times:
            rows.append((case, peer, "", "", "", bound, "skipped"))
            continue
        mine, theirs = times[case][0], times[peer][0]
        ratio = mine / theirs
        if target is None:
            verdict = "info"
        elif ratio <= target:
            verdict = "met"
        else:
            verdict = "MISSED"
            missed += 1
        rows.append((case, peer, show(mine), show(theirs), f"{ratio:.2f}",
                     bound, verdict))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths))
              .rstrip())
    return 1 if missed and not args.report_only else 0


if __name__ == "__main__":
    sys.exit(main())
