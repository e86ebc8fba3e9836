#!/usr/bin/python3
"""Writes the workbook fuzzer's seeds from the workbook fixtures:

    fuzz/make_workbook_seeds.py FIXTURES_DIR OUT_DIR

each workbook whole (first byte 0), each sheet's XML (first byte 1) and
each content.xml (first byte 2), as workbook_fuzzer.cpp reads them."""
import os
import sys
import zipfile

fixtures, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
for name in sorted(os.listdir(fixtures)):
    path = os.path.join(fixtures, name)
    if not name.endswith((".xlsx", ".ods")):
        continue
    with open(path, "rb") as f:
        whole = f.read()
    with open(os.path.join(out, name + ".whole"), "wb") as f:
        f.write(b"\x00" + whole)
    with zipfile.ZipFile(path) as book:
        for entry in book.namelist():
            if entry.startswith("xl/worksheets/sheet") or \
                    entry == "content.xml":
                mode = b"\x02" if entry == "content.xml" else b"\x01"
                seed = name + "." + entry.replace("/", "_")
                with open(os.path.join(out, seed), "wb") as f:
                    f.write(mode + book.read(entry))
