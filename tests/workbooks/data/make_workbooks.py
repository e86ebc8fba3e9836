#!/usr/bin/python3
"""Writes the workbook fixtures of tests/workbooks with three writers that
are not this project's: openpyxl, XlsxWriter and LibreOffice.

    tests/workbooks/data/make_workbooks.py OUT_DIR

Each workbook holds the same sheets (SHEETS below): a DCS export "Tags"
with units, numbers, an empty row and empty cells, two merged ranges, a
formula, a hidden row and texts that look like numbers, then a second
sheet "Notes". NAME.cells.txt is what a reader must give for the sheet
"Tags" of NAME, notes.cells.txt for "Notes" of every workbook: a line a
row, the row number and its cells' texts separated by tabs (a tab, line
feed and backslash in a text written \\t, \\n and \\\\).

  openpyxl.xlsx          openpyxl: shared strings
  xlsxwriter.xlsx        XlsxWriter: shared strings, a rich-text cell
  xlsxwriter_inline.xlsx XlsxWriter's constant_memory mode: inline strings
                         (no merged ranges there: it writes rows in order)
  libreoffice.xlsx, libreoffice.ods
                         LibreOffice's saves of xlsxwriter.xlsx; in the
                         .ods a TRUE or FALSE of the .xlsx is the number 1
                         or 0 shown in a boolean format (=TRUE()), so it
                         reads as a General number: 1 or 0
  openpyxl_formula.xlsx  a formula without a saved value, which openpyxl
                         writes (it computes no formulas)

Workbooks carry the time they were made, so CI remakes them and compares
the cells read (tests/workbooks), not the bytes. Run with /usr/bin/python3
(Debian's python3-openpyxl, python3-xlsxwriter, libreoffice-calc-nogui).
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlsxwriter

# A cell: a text, a number (int or float), a bool, ("=formula", value), or
# None for an empty cell. A row of None is an empty row.
ROWS = [
    ["Tag", "Description", "EngUnits", "Area", "Type"],
    ["TI-101", "Reactor inlet temperature", "°C", 101, "AI"],
    ["FI-102", "Feed flow", "m³/h", 0.5, "AI"],
    ["AI-103", "Conductivity", "µS/cm", 1e-7, "AI"],
    ["LI-104", 'Level "WR" (hidden row)', "%", 12345678901234, "AI"],
    [None, None, None, None, None],
    ["PI-105", None, "bar", None, "AO"],
    ["XV-106", "Valve, two lines\nsecond line", "", ("=2+3", 5), "DO"],
    [None, "Valve (merged tag above)", None, None, "DI"],
    ["ZZ-107", "Merged across two", None, -2.5, True],
    ["1E5", "00123", " padded ", "tab\there", False],
]
HIDDEN_ROW = 5           # 1-based: LI-104
MERGES = ["A8:A9", "B10:C10"]
RICH_CELL = (1, 1)       # 0-based row, column of "Reactor inlet temperature"
NOTES = [["Note"], ["second sheet", 7]]

EXPECTED = [
    (1, ["Tag", "Description", "EngUnits", "Area", "Type"]),
    (2, ["TI-101", "Reactor inlet temperature", "°C", "101", "AI"]),
    (3, ["FI-102", "Feed flow", "m³/h", "0.5", "AI"]),
    (4, ["AI-103", "Conductivity", "µS/cm", "0.0000001", "AI"]),
    (5, ["LI-104", 'Level "WR" (hidden row)', "%", "12345678901234", "AI"]),
    (7, ["PI-105", "", "bar", "", "AO"]),
    (8, ["XV-106", "Valve, two lines\nsecond line", "", "5", "DO"]),
    (9, ["XV-106", "Valve (merged tag above)", "", "", "DI"]),
    (10, ["ZZ-107", "Merged across two", "Merged across two", "-2.5",
          "TRUE"]),
    (11, ["1E5", "00123", " padded ", "tab\there", "FALSE"]),
]
EXPECTED_NOTES = [(1, ["Note"]), (2, ["second sheet", "7"])]


def without_merges(rows):
    """The rows as a workbook without MERGES holds them."""
    out = []
    for number, cells in rows:
        cells = list(cells)
        if number == 9:
            cells[0] = ""
        if number == 10:
            cells[2] = ""
        out.append((number, cells))
    return out


def with_numbered_booleans(rows):
    return [(n, [{"TRUE": "1", "FALSE": "0"}.get(c, c) for c in cells])
            for n, cells in rows]


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def write_expected(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for number, cells in rows:
            f.write("\t".join([str(number)] + [escape(c) for c in cells]))
            f.write("\n")


def with_openpyxl(path, formulas_only=False):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Tags"
    for r, row in enumerate(ROWS, 1):
        for c, cell in enumerate(row, 1):
            if cell is None or cell == "":
                continue
            if isinstance(cell, tuple):
                cell = cell[0]  # openpyxl saves the formula, no value
                if not formulas_only:
                    cell = 5
            sheet.cell(r, c, cell)
    for merge in MERGES:
        sheet.merge_cells(merge)
    sheet.row_dimensions[HIDDEN_ROW].hidden = True
    notes = book.create_sheet("Notes")
    for r, row in enumerate(NOTES, 1):
        for c, cell in enumerate(row, 1):
            notes.cell(r, c, cell)
    book.save(path)


def with_xlsxwriter(path, constant_memory=False):
    book = xlsxwriter.Workbook(path, {"constant_memory": constant_memory})
    sheet = book.add_worksheet("Tags")
    bold = book.add_format({"bold": True})
    merged = {}
    if not constant_memory:
        for merge in MERGES:
            first, last = merge.split(":")
            merged[first] = last
    for r, row in enumerate(ROWS):
        if r + 1 == HIDDEN_ROW:
            sheet.set_row(r, None, None, {"hidden": True})
        for c, cell in enumerate(row):
            name = xlsxwriter.utility.xl_rowcol_to_cell(r, c)
            if cell is None:
                continue
            if name in merged:
                sheet.merge_range(name + ":" + merged[name], cell)
            elif (r, c) == RICH_CELL and not constant_memory:
                sheet.write_rich_string(r, c, "Reactor ", bold,
                                        "inlet", " temperature")
            elif isinstance(cell, tuple):
                sheet.write_formula(r, c, cell[0], None, cell[1])
            elif isinstance(cell, str):
                sheet.write_string(r, c, cell)
            else:
                sheet.write(r, c, cell)
    notes = book.add_worksheet("Notes")
    for r, row in enumerate(NOTES):
        for c, cell in enumerate(row):
            notes.write(r, c, cell)
    book.close()


def with_libreoffice(source, out_dir, extension):
    with tempfile.TemporaryDirectory() as profile, \
            tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "libreoffice.xlsx")
        shutil.copy(source, copy)
        subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + profile,
             "--headless", "--convert-to", extension, "--outdir", out_dir,
             copy],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            timeout=300)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with_openpyxl(os.path.join(out, "openpyxl.xlsx"))
    with_openpyxl(os.path.join(out, "openpyxl_formula.xlsx"), True)
    with_xlsxwriter(os.path.join(out, "xlsxwriter.xlsx"))
    with_xlsxwriter(os.path.join(out, "xlsxwriter_inline.xlsx"), True)
    with_libreoffice(os.path.join(out, "xlsxwriter.xlsx"), out, "xlsx")
    with_libreoffice(os.path.join(out, "xlsxwriter.xlsx"), out, "ods")
    for name in ["openpyxl", "xlsxwriter", "libreoffice"]:
        write_expected(os.path.join(out, name + ".cells.txt"), EXPECTED)
    write_expected(os.path.join(out, "xlsxwriter_inline.cells.txt"),
                   without_merges(EXPECTED))
    write_expected(os.path.join(out, "libreoffice_ods.cells.txt"),
                   with_numbered_booleans(EXPECTED))
    write_expected(os.path.join(out, "notes.cells.txt"), EXPECTED_NOTES)


if __name__ == "__main__":
    main()
