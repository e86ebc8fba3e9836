#!/usr/bin/env python3
"""The peer of `export --into` in benchmarks/list_update_bench.cpp: pandas
reads the list and the update, merges them by key, writes the list.

    list_update_pandas.py LIST.csv UPDATE.csv OUT.csv KEY_COLUMN

LIST is an OPC-shaped export (UTF-8 with a byte-order mark); UPDATE holds
"Model name,DCS name,Units", its DCS names matching LIST's KEY_COLUMN. The
rows whose key UPDATE lacks go, UPDATE's new keys come, the three columns
take UPDATE's texts. Prints the seconds the work took (not Python's start
or pandas' import), which the benchmark takes as the case's time.
"""
import sys
import time

import pandas


def main():
    listed, update, out, key = sys.argv[1:5]
    start = time.perf_counter()
    frame = pandas.read_csv(listed, dtype=str, keep_default_na=False,
                            encoding="utf-8-sig")
    tags = pandas.read_csv(update, dtype=str, keep_default_na=False)
    merged = frame.merge(tags, how="outer", left_on=key, right_on="DCS name",
                         indicator=True, sort=False)
    merged = merged[merged["_merge"] != "left_only"]
    merged[key] = merged["DCS name"]
    merged["Address"] = merged["Model name"]
    merged["Eng Units"] = merged["Units"]
    merged[list(frame.columns)].to_csv(out, index=False,
                                       encoding="utf-8-sig")
    print(time.perf_counter() - start)


if __name__ == "__main__":
    main()
