#!/usr/bin/python3
"""Makes the spreadsheet fixtures of the tool's list cases.

Builds sheet.xlsx with openpyxl (Debian python3-openpyxl): a tag list with
its columns reordered and two extra ones, texts that need quoting, a line
break in an ignored column, non-ASCII texts and a blank row. Then has
LibreOffice (soffice --headless) save it the ways spreadsheets save lists:

  minimal.csv   CSV UTF-8, only fields that need it quoted
  quoted.csv    CSV UTF-8, every text cell quoted
  tabs.tsv      tab-separated UTF-8, a field with a tab quoted
  utf16le.txt   tab-separated UTF-16LE with its byte-order mark
  cp1252.csv    plain CSV, in Windows-1252
  semicolons_cp1252.csv  separated by semicolons, in Windows-1252, as
                where the decimal sign is a comma
  excel.csv     minimal.csv as Excel's "CSV UTF-8" writes it: a UTF-8
                byte-order mark and CR LF row ends (a line break inside a
                quoted cell stays LF)

and, by Python's own csv module rather than ours:

  expected.csv  the sheet's tags as ruvo_tagtool export writes them
  utf16be.txt   utf16le.txt in UTF-16BE, with its mark
  awkward.csv   tags whose texts are hard to keep (every separator, quote
                and line end, spaces, the empty text, the longest text),
                every field quoted, rows ending in CR LF
  awkward_expected.csv  the same as export writes them
  roundtrip.csv the texts of awkward.csv that survive a spreadsheet: no CR
                (it becomes LF) and no row of empty cells or of cells of
                nothing but spaces and tabs (saved unquoted, it reads as
                blank)

Run it from anywhere: tests/tool/data/lists/make_lists.py [OUTDIR]
(OUTDIR: where to write them, this directory when not given; CI writes
them elsewhere and compares).
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

HERE = (os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else
        os.path.dirname(os.path.abspath(__file__)))
COLUMNS = ["Notes", "Units", "Model name", "Area", "DCS name"]
# (notes, units, model name, area, DCS name); None is an empty cell. Every
# character is in Windows-1252, so that cp1252.csv holds all of them.
ROWS = [
    ("feed line\nfrom the tank farm", "m3/h", "feed.flow", 100, "FIC-1001.PV"),
    (None, "%", 'LI-108 "WR"', 100, "LI-108,A"),
    ("tab in the name", "\u00b0C", "tray\t12.temp", 200, "TI-1012.PV"),
    (None, "bar(g)", " column.top ", 200, "PI-1013.PV "),
    ("\u00b3 and \u20ac", "m\u00b3/h", "reflux \u2013 flow", 200, "FIC-1014.PV"),
    (None, None, "empty.units", 300, "XI-1015"),
    (None, None, None, None, None),
    ("last", "k\u20ac/a", "\u00fcnits.cost", 300, "QI-1016"),
]
FILTER = "csv:Text - txt - csv (StarCalc):"
SAVES = [  # file, filter options (None: LibreOffice's bare CSV)
    ("minimal.csv", "44,34,76,1,,0,false,true,true"),
    ("quoted.csv", "44,34,76,1"),
    ("tabs.tsv", "9,34,76,1,,0,false,true,true"),
    ("utf16le.txt", "9,34,65535,1,,0,false,true,true"),
    ("cp1252.csv", None),
    ("semicolons_cp1252.csv", "59,34,1,1,,0,false,true,true"),
]


# Texts that are hard to keep. A spreadsheet turns CR into LF and drops a
# row of empty cells; `spreadsheet` says whether the tag survives one.
AWKWARD = [
    ("comma,in", 'quote"d', 'both,"x"', True),
    ("tab\there", "LF\nin", "two\n\nLFs", True),
    ("lone\rCR", "CR LF\r\nin", "\r", False),
    (" lead", "trail ", "  both  ", True),
    ("empty.texts", "", "", True),
    ("", "", "", False),
    (" ", "  ", "\t", False),
    ("Model name", "DCS name", "Units", True),
    ("Name:\tx", "DCS Name:", "y", True),
    ("\u00b0C \u00b3 \u20ac \u2013 \u00fc \u03a9 \u6f22\u5b57 \U0001F600", "\u00a0nbsp", "x", True),
    ('"', '""', '","', True),
    ("long", "L" * 1023, "-", True),
]


def tags():
    return [(model, dcs, units) for _, units, model, _, dcs in ROWS
            if (model, dcs, units) != (None, None, None)]


def soffice(profile, options, sheet, outdir):
    to = FILTER + options if options else "csv"
    subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + profile, "--headless",
         "--convert-to", to, "--outdir", outdir, sheet],
        check=True, stdout=subprocess.DEVNULL)


def main():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Tags"
    sheet.append(COLUMNS)
    for row in ROWS:
        sheet.append(row)
    work = tempfile.mkdtemp(prefix="ruvo-lists-")
    try:
        xlsx = os.path.join(work, "sheet.xlsx")
        book.save(xlsx)
        shutil.copy(xlsx, os.path.join(HERE, "sheet.xlsx"))
        profile = os.path.join(work, "profile")
        for name, options in SAVES:
            soffice(profile, options, xlsx, work)
            shutil.move(os.path.join(work, "sheet.csv"),
                        os.path.join(HERE, name))
    finally:
        shutil.rmtree(work)

    with open(os.path.join(HERE, "minimal.csv"), "rb") as f:
        minimal = f.read()
    with open(os.path.join(HERE, "excel.csv"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + crlf_row_ends(minimal))

    with open(os.path.join(HERE, "expected.csv"), "w", newline="",
              encoding="utf-8") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["Model name", "DCS name", "Units"])
        writer.writerows([[text or "" for text in tag] for tag in tags()])

    with open(os.path.join(HERE, "utf16le.txt"), "rb") as f:
        le = f.read()
    with open(os.path.join(HERE, "utf16be.txt"), "wb") as f:
        f.write(b"".join(le[i + 1:i + 2] + le[i:i + 1]
                         for i in range(0, len(le), 2)))
    write_awkward()


def write_awkward():
    def path(name):
        return os.path.join(HERE, name)

    rows = [row[:3] for row in AWKWARD]
    with open(path("awkward.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.writer(f, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
        writer.writerow(["Model name", "DCS name", "Units"])
        writer.writerows(rows)
    with open(path("awkward_expected.csv"), "w", newline="",
              encoding="utf-8") as f:
        f.write(minimal_csv(rows))
    with open(path("roundtrip.csv"), "w", newline="", encoding="utf-8") as f:
        f.write(minimal_csv([row[:3] for row in AWKWARD if row[3]]))


def minimal_csv(rows):
    """`rows` as export writes them: RFC 4180 quoting only where needed,
    except that a tag whose three texts are nothing but spaces and tabs
    (which would read as a blank row) gets its model name quoted."""
    def line(fields):
        # With CR LF as its terminator the writer also quotes a lone CR.
        out = io.StringIO(newline="")
        csv.writer(out, lineterminator="\r\n").writerow(fields)
        return out.getvalue()[:-2] + "\n"

    text = line(["Model name", "DCS name", "Units"])
    for row in rows:
        if all(field.strip(" \t") == "" for field in row):
            text += '"' + row[0] + '",' + line(row[1:])
        else:
            text += line(row)
    return text


def crlf_row_ends(data):
    """`data` with each LF that ends a row (not one in quotes) as CR LF."""
    out = bytearray()
    quoted = False
    for byte in data:
        if byte == ord('"'):
            quoted = not quoted
        if byte == ord("\n") and not quoted:
            out += b"\r"
        out.append(byte)
    return bytes(out)


if __name__ == "__main__":
    sys.exit(main())
