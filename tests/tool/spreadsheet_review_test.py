#!/usr/bin/env python3
"""diff's CSV report opened in LibreOffice:
spreadsheet_review_test.py TOOL SOFFICE DATA SCRATCH

Writes the CSV report of data/review/sheet_old.csv -> sheet_new.csv, whose
new texts are the kind a spreadsheet turns into numbers, dates or formulas
("00123", "2024-01-02", " 12", "=1+1", "@SUM(1)", ...), has LibreOffice open
it as a person would (UTF-8, formulas evaluated, the rest its defaults) and
save it as .xlsx, and checks that every cell shows the report's text, byte
for byte: no text converted, no formula run; the two texts that hold
invisible characters (a right-to-left override, a zero-width space) show
them as escapes. Exits 77 (skipped) where openpyxl is missing.
"""
import json
import os
import shutil
import subprocess
import sys

from invisible_text import with_invisible_escaped as shown


def main():
    tool, soffice, data, scratch = sys.argv[1:5]
    try:
        import openpyxl
    except ImportError:
        print("SKIPPED: needs openpyxl")
        return 77
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    old = os.path.join(data, "review", "sheet_old.csv")
    new = os.path.join(data, "review", "sheet_new.csv")
    csv_path = os.path.join(scratch, "changes.csv")
    json_path = os.path.join(scratch, "changes.json")
    for fmt, out in (("csv", csv_path), ("json", json_path)):
        subprocess.run([tool, "diff", old, new, "--format", fmt, "-o", out])
    # A profile of its own: no user's settings, no other instance's lock.
    subprocess.run([soffice, "-env:UserInstallation=file://" + scratch +
                    "/profile", "--headless", "--infilter=CSV:44,34,76",
                    "--convert-to", "xlsx", "--outdir", scratch, csv_path],
                   check=True, capture_output=True, timeout=240)
    with open(json_path, encoding="utf-8") as f:
        report = json.load(f)
    sheet = openpyxl.load_workbook(os.path.join(scratch, "changes.xlsx"),
                                   data_only=True).active
    rows = [[("" if c.value is None else c.value) for c in row]
            for row in sheet.iter_rows()]
    problems = []
    if rows[0] != ["kind", "key", "old index", "new index", "field",
                   "old text", "new text"]:
        problems.append("header %r" % rows[0])
    if len(rows) - 1 != len(report["changes"]):
        problems.append("%d rows for %d changes" % (len(rows) - 1,
                                                     len(report["changes"])))
    for row, change in zip(rows[1:], report["changes"]):
        wanted = [change["kind"], change["key"], change["old_index"],
                  change["new_index"], change["field"] or "",
                  shown(change["old_text"] or ""),
                  shown(change["new_text"] or "")]
        if [("" if v is None else v) for v in wanted] != row:
            problems.append("shown %r, wanted %r" % (row, wanted))
    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print("LibreOffice shows the %d changes' texts as they are" %
              len(report["changes"]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
