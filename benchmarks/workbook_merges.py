#!/usr/bin/python3
"""Times reading a sheet of many merged ranges in either order.

    benchmarks/workbook_merges.py BUILD [--ranges N] [--report-only]

BUILD is a Release build directory holding benchmarks/workbook_read. The
script writes two .xlsx sheets of N rows (default 262,000), each row a
value in column A and a merged range A:B over it, whose <mergeCells> list
the ranges top-down in one and bottom-up in the other (as some writers
list them), and reads each once with workbook_read --rows-only: wall time
and peak resident memory (GNU time). The ranges are sorted once, so the
order must not matter. Goal: bottom-up <= 2 x the time of top-down. Exits
1 when it is missed, unless --report-only (CI runs it so with a small N).

Needs GNU time; run it with /usr/bin/python3.
"""
import argparse
import os
import sys
import tempfile
import zipfile

from process_figures import timed

MIB = 1024 * 1024
GOAL = 2.0


def make_sheet(path, ranges, bottom_up):
    rows = "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (r, r, r)
                   for r in range(1, ranges + 1))
    order = range(ranges, 0, -1) if bottom_up else range(1, ranges + 1)
    merges = "".join('<mergeCell ref="A%d:B%d"/>' % (r, r) for r in order)
    sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/'
             'spreadsheetml/2006/main"><sheetData>%s</sheetData>'
             '<mergeCells count="%d">%s</mergeCells></worksheet>' %
             (rows, ranges, merges))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr("xl/workbook.xml",
                      '<workbook><sheets><sheet name="S" r:id="rId1" '
                      'xmlns:r="r"/></sheets></workbook>')
        book.writestr("xl/_rels/workbook.xml.rels",
                      '<Relationships><Relationship Id="rId1" '
                      'Target="worksheets/sheet1.xml"/></Relationships>')
        book.writestr("xl/worksheets/sheet1.xml", sheet)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--ranges", type=int, default=262000)
    parser.add_argument("--report-only", action="store_true")
    args = parser.parse_args()
    reader = os.path.join(args.build, "benchmarks", "workbook_read")
    results = {}
    with tempfile.TemporaryDirectory() as work:
        for name, bottom_up in (("top-down", False), ("bottom-up", True)):
            sheet = os.path.join(work, name + ".xlsx")
            make_sheet(sheet, args.ranges, bottom_up)
            size = os.path.getsize(sheet)
            results[name] = timed([reader, "--rows-only", sheet], work)
            print("%-10s %d ranges, %.2f MiB: %.2f s, peak %.1f MiB" %
                  (name, args.ranges, size / MIB, results[name][0],
                   results[name][1] / MIB))
    ratio = results["bottom-up"][0] / results["top-down"][0]
    print("bottom-up / top-down: %.2f x the wall time (goal <= %.1f); "
          "load average %.2f" % (ratio, GOAL, os.getloadavg()[0]))
    if ratio > GOAL and not args.report_only:
        print("the goal is missed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
