#!/usr/bin/python3
"""Times importing a million-row .xlsx with the tool beside pandas.

    benchmarks/workbook_import.py BUILD [--rows N] [--shared-strings] [--report-only]

BUILD is a Release build directory holding tools/ruvo_tagtool and
benchmarks/workbook_read. The script writes a sheet of N rows (default 10**6) of tags (model name, DCS
name, units; inline strings, as XlsxWriter's constant_memory mode writes
them; with --shared-strings, a shared strings table, as XlsxWriter's
default mode, Excel and LibreOffice write it) in the temporary directory,
then, once each:

  import           ruvo_tagtool import FILE -o OUT.tags, as a process (OUT
                   in /dev/shm where there is one): reading, the list rules,
                   the tag array, the archive stored; wall time and peak
                   resident memory (GNU time)
  workbook_read    benchmarks/workbook_read FILE, as a process: reads the
                   file, streams the sheet and builds an OvTagArray of the
                   rows; wall time and peak resident memory (GNU time)
  rows only        the same without the tags: the peak of the reading alone
  pandas           pandas.read_excel(FILE, dtype=str) in its own process,
                   timed the same way (engine openpyxl)

Goals: import <= 0.1 x the wall time of pandas; the peak of the
rows-only run <= the shared strings held (their texts and an offset each;
none for inline strings) + 64 MiB: the sheet is streamed, never held. Exits 1 when a goal is missed, unless --report-only (CI
runs it so with a small N: its machines are too noisy to judge times).

Needs Debian's python3-pandas, python3-openpyxl, python3-xlsxwriter and
time; run it with /usr/bin/python3.
"""
import argparse
import re
import os
import sys
import tempfile
import time

import xlsxwriter
import zipfile

from process_figures import timed

MIB = 1024 * 1024
TIME_GOAL = 0.1
READING_SLACK = 64 * MIB
UNITS = ["°C", "m³/h", "µS/cm", "bar", "%", "kg/h", "mm", "rpm"]


def texts(i):
    return ["PLANT.UNIT%02d.TAG%07d" % (i % 97, i),
            "%02d-TI-%06d.PV" % (i % 31, i), UNITS[i % len(UNITS)]]


def make_sheet(path, rows, shared=False):
    book = xlsxwriter.Workbook(path, {"constant_memory": not shared})
    sheet = book.add_worksheet("Tags")
    sheet.write_row(0, 0, ["Model name", "DCS name", "Units"])
    for i in range(1, rows + 1):
        for column, text in enumerate(texts(i)):
            sheet.write_string(i, column, text)
    book.close()


def shared_string_bytes(path):
    """What the reader holds of the shared strings: their texts and an
    offset each."""
    with zipfile.ZipFile(path) as book:
        if "xl/sharedStrings.xml" not in book.namelist():
            return 0
        xml = book.read("xl/sharedStrings.xml").decode("utf-8")
    texts = re.findall(r"<t[^>]*>([^<]*)</t>", xml)
    return sum(len(t.encode("utf-8")) for t in texts) + 8 * len(texts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rows", type=int, default=10**6)
    parser.add_argument("--shared-strings", action="store_true")
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()
    reader = os.path.join(args.build, "benchmarks", "workbook_read")
    tool = os.path.join(args.build, "tools", "ruvo_tagtool")
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None

    with tempfile.TemporaryDirectory() as work:
        sheet = os.path.join(work, "tags.xlsx")
        start = time.perf_counter()
        make_sheet(sheet, args.rows, args.shared_strings)
        strings = shared_string_bytes(sheet)
        print("sheet: %d rows, %.1f MiB, written in %.1f s; shared strings "
              "%.1f MiB" %
              (args.rows, os.path.getsize(sheet) / MIB,
               time.perf_counter() - start, strings / MIB))
        with tempfile.TemporaryDirectory(dir=shm) as out:
            tool_wall, tool_peak = timed(
                [tool, "import", sheet, "-o", os.path.join(out, "x.tags")],
                work)
        ours, ours_peak = timed([reader, sheet], work)
        _, rows_peak = timed([reader, "--rows-only", sheet], work)
        script = ("import pandas, sys; "
                  "pandas.read_excel(sys.argv[1], dtype=str, "
                  "engine='openpyxl')")
        pandas, pandas_peak = timed(["/usr/bin/python3", "-c", script, sheet],
                                    work)

    print("%-14s %9s %10s" % ("", "wall s", "peak MiB"))
    for name, wall, peak in [("import", tool_wall, tool_peak),
                             ("workbook_read", ours, ours_peak),
                             ("rows only", None, rows_peak),
                             ("pandas", pandas, pandas_peak)]:
        print("%-14s %9s %10.1f" % (name, "%.2f" % wall if wall else "-",
                                    peak / MIB))
    ratio = tool_wall / pandas
    print("import / pandas: %.3f x the wall time (goal <= %.1f); "
          "workbook_read / pandas: %.3f" % (ratio, TIME_GOAL, ours / pandas))
    print("tags (the difference): %.1f MiB; reading alone: %.1f MiB "
          "(goal <= the shared strings + %d)" %
          ((ours_peak - rows_peak) / MIB, rows_peak / MIB,
           READING_SLACK // MIB))
    missed = ratio > TIME_GOAL or rows_peak > strings + READING_SLACK
    if missed and not args.report_only:
        print("a goal is missed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
