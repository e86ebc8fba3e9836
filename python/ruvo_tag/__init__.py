"""Tags and tag arrays of the ruvo_Tag library, and their archives.

A ``Tag`` names one variable three ways: its model name, its DCS name and
its units. A ``TagArray`` is an ordered list of tags whose block of storage
is shared between arrays (``share()``) unless copied (``copy()``); indexing
it gives views into that block. ``load``/``save`` read and write archive
files, ``loads``/``dumps`` archive bytes, all through the C++ library.

>>> import ruvo_tag
>>> tags = ruvo_tag.TagArray([("feed.flow", "FIC-1001.PV", "m3/h")])
>>> ruvo_tag.loads(ruvo_tag.dumps(tags)) == tags
True
"""

from ._errors import ArchiveError
from ._ruvo_tag import Tag, TagArray, __version__
from ._io import dumps, load, loads, save
from ._frames import read_frame, read_records
from ._lists import ListError, read_list, write_list
from ._review import (LINT_KINDS, Change, Changes, ColumnsCompared,
                      DiffSummary, Finding, Findings, MergeResult,
                      RepeatedKey, diff, lint, merge)

# Shown, and pickled, as ruvo_tag.<name>, where users find them.
for _name in ("ArchiveError", "dumps", "load", "loads", "save",
              "ListError", "read_list", "write_list", "Change", "Changes",
              "ColumnsCompared", "DiffSummary", "Finding", "Findings", "RepeatedKey", "diff",
              "lint", "MergeResult", "merge", "read_frame", "read_records"):
    globals()[_name].__module__ = __name__
del _name

__all__ = ["ArchiveError", "Change", "Changes", "ColumnsCompared",
           "DiffSummary", "Finding",
           "Findings", "LINT_KINDS", "ListError", "MergeResult", "RepeatedKey",
           "Tag", "TagArray", "diff", "dumps", "lint", "load", "loads",
           "merge", "read_frame", "read_list", "read_records", "save",
           "write_list"]
