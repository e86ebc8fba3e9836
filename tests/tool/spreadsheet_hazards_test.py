#!/usr/bin/env python3
"""export's spreadsheet warning against LibreOffice:
spreadsheet_hazards_test.py TOOL SOFFICE SCRATCH

Exports a list of texts that spreadsheets are known to change ("80.0",
"0012", "2024-01-02", "true", "=1+1", ...) and of plain ones ("FIC-101",
"m3/h", "80"), has LibreOffice open the CSV as a person would (UTF-8, its
defaults otherwise) and save it as .xlsx, and reads that back with import.
Every text LibreOffice changed must be one export warns of, and no plain
text may be warned of; import of the CSV itself gives the archive's tags.
LibreOffice runs no formula from its command line and always reads UTF-8
here, so the texts only Excel changes ("=1+1", "3-4", non-ASCII without a
byte-order mark) are checked only to be warned of.
"""
import csv
import filecmp
import os
import shutil
import subprocess
import sys

# Texts a spreadsheet changes: as a number shown otherwise, a date or a
# time, a truth value, a formula (Excel), non-ASCII without a mark (Excel).
CHANGED = [
    "80.0", "0012", "1E3", "1e3", "+1", " 12", "12 ", ".5", "5.", "1,000",
    "$5", "5%", "(5)", "-0", "00", "-5.50", "1.0E3", "1.5e-3", "1e400",
    "1234567890123456", "123456789012345678", "1.23456789012345678",
    "2024-01-02", "2024-01-02 12:30", "1/2", "12:30", "1:2:3", "12AM",
    "2 PM", "Jan 1", "March 3", "3 May", "1-Jan", "3-4", "1-1-1", "true",
    "false", "=1+1", "@SUM(1)", "-abc", "+abc", "\u00b0C", "K\u00fchler",
]
# Texts it keeps: shown as written, or no number, date or formula at all.
KEPT = [
    "FIC-101", "101-CIF", "m3/h", "%", "-", "+", "=", "@", "80", "-1",
    "0.5", "0", "TRUE", "FALSE", "1,5", "1 2", "1.2.3", "10.0.0.1", "0x10",
    "1_000", "#N/A", "'abc", "NaN", "Mar", "\t12", "Unknown",
]


def write_list(path, texts):
    with open(path, "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["Model name", "DCS name", "Units"])
        for i, text in enumerate(texts):
            out.writerow(["m%d" % i, text, "u"])


def read_dcs_names(path):
    with open(path, newline="", encoding="utf-8") as f:
        return [row[1] for row in list(csv.reader(f))[1:]]


def main():
    tool, soffice, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    at = lambda name: os.path.join(scratch, name)
    run = lambda *args: subprocess.run([tool] + list(args), check=True,
                                       capture_output=True, text=True)
    problems = []

    # Warned of, one text at a time.
    for text in CHANGED + KEPT:
        write_list(at("one.csv"), [text])
        run("import", at("one.csv"), "-o", at("one.tags"))
        warned = "would alter" in run("export", at("one.tags"), "-o",
                                      at("one_out.csv")).stderr
        if warned != (text in CHANGED):
            problems.append("%r %s" % (text, "warned of" if warned
                                       else "not warned of"))

    # Import reads back what export wrote, every text as it was.
    texts = CHANGED + KEPT
    write_list(at("list.csv"), texts)
    run("import", at("list.csv"), "-o", at("list.tags"))
    run("export", at("list.tags"), "-o", at("sheet.csv"))
    run("import", at("sheet.csv"), "-o", at("again.tags"))
    if not filecmp.cmp(at("list.tags"), at("again.tags"), shallow=False):
        problems.append("the exported CSV imports as other tags")

    # What LibreOffice makes of it.
    subprocess.run([soffice, "-env:UserInstallation=file://" + scratch +
                    "/profile", "--headless", "--infilter=CSV:44,34,76",
                    "--convert-to", "xlsx", "--outdir", scratch,
                    at("sheet.csv")], check=True, capture_output=True,
                   timeout=240)
    run("import", at("sheet.xlsx"), "-o", at("sheet.tags"))
    run("export", at("sheet.tags"), "-o", at("shown.csv"))
    shown = read_dcs_names(at("shown.csv"))
    if len(shown) != len(texts):
        problems.append("%d rows after LibreOffice, %d before" %
                        (len(shown), len(texts)))
    for text, after in zip(texts, shown):
        if after != text and text not in CHANGED:
            problems.append("LibreOffice changed %r to %r, not warned of" %
                            (text, after))
    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print("every text LibreOffice changes is warned of, none it keeps")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
