#!/usr/bin/env python3
"""The peer of the whole-row `merge` in benchmarks/merge_bench.cpp: a
three-way update of a list as a pandas user writes it.

    merge_rows_pandas.py BASE.csv OURS.csv THEIRS.csv OUT.csv KEY_COLUMN

The three lists are OPC-shaped exports (UTF-8 with a byte-order mark) of
the same columns. The rows are matched by KEY_COLUMN with outer merges; a
row either side removed goes, a row either side added comes; each cell
takes theirs' text where theirs changed it from the base, else ours'. The
rows are written in ours' order, theirs' new rows after them. Prints the
seconds the work took (not Python's start or pandas' import), which the
benchmark takes as the case's time.
"""
import sys
import time

import pandas


def main():
    base_path, ours_path, theirs_path, out, key = sys.argv[1:6]
    start = time.perf_counter()

    def read(path):
        return pandas.read_csv(path, dtype=str, keep_default_na=False,
                               encoding="utf-8-sig")

    base, ours, theirs = read(base_path), read(ours_path), read(theirs_path)
    columns = [c for c in ours.columns if c != key]
    merged = ours.merge(base, on=key, how="outer", sort=False,
                        suffixes=("", "_base"), indicator="_ours")
    merged = merged.merge(theirs, on=key, how="outer", sort=False,
                          suffixes=("", "_theirs"), indicator="_theirs")
    in_ours = merged["_ours"].isin(("left_only", "both"))
    in_base = merged["_ours"].isin(("right_only", "both"))
    in_theirs = merged["_theirs"].isin(("right_only", "both"))
    # Removed on either side: the row goes; added on either: it comes.
    kept = (in_base & in_ours & in_theirs) | (~in_base & (in_ours | in_theirs))
    merged = merged[kept]
    in_ours, in_base = in_ours[kept], in_base[kept]
    in_theirs = in_theirs[kept]
    for column in columns:
        mine = merged[column]
        other = merged[column + "_theirs"]
        take_theirs = ~in_ours | (in_base & in_theirs &
                                  (other != merged[column + "_base"]))
        merged[column] = mine.where(~take_theirs, other)
    merged[list(ours.columns)].to_csv(out, index=False, encoding="utf-8-sig")
    print(time.perf_counter() - start)


if __name__ == "__main__":
    main()
