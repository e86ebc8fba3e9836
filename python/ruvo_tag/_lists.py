"""Tag lists (CSV, tab-separated text, workbooks), read and written by the
same C++ code as ``ruvo_tagtool import`` and ``export``."""

from __future__ import annotations

import io
import os
from typing import TYPE_CHECKING, BinaryIO, Optional, Sequence, Union

# The extension imports this module as it starts (for ListError), so the
# extension itself is imported only once the functions run.
if TYPE_CHECKING:
    from ._ruvo_tag import TagArray

Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Columns = Union[str, Sequence[Union[str, int, None]]]

_PATH_TYPES = (str, bytes, os.PathLike)


class ListError(ValueError):
    """A list that ``read_list`` refuses, or tags ``write_list`` cannot write.

    The message is the tool's own: "FILE: line N: what is wrong" (a
    workbook's "row N"). ``filename`` names the file when it was given as a
    path; ``line`` is the line on which the row at fault begins (a
    workbook's row number) and ``column`` the column at fault, from 1, each
    None when the fault has no such place.
    """

    def __init__(self, message: str, filename: Optional[str] = None,
                 line: Optional[int] = None,
                 column: Optional[int] = None) -> None:
        super().__init__(message)
        self.filename = filename
        self.line = line
        self.column = column

    def __reduce__(self):  # type: ignore[override]
        return (type(self),
                (str(self), self.filename, self.line, self.column))


def _columns(columns: Optional[Columns]) -> list:
    if columns is None:
        return []
    if isinstance(columns, str):
        from . import _ruvo_tag
        return _ruvo_tag._columns_named(columns)
    entries = list(columns)
    if len(entries) != 3:
        raise ValueError("columns names three columns (model name, DCS name, "
                         f"units), not {len(entries)}")
    out = []
    for entry in entries:
        if entry is None:  # the list has no such column: the tag's default
            out.append("-")
            continue
        if isinstance(entry, bool) or not isinstance(entry, (str, int)):
            raise TypeError("a column is a header name, a number from 1, "
                            "letters or None (no such column), not "
                            f"{type(entry).__name__}")
        out.append(str(entry).strip(" \t"))
    return out


def read_list(source: Union[Path, BinaryIO], *, format: Optional[str] = None,
              encoding: Optional[str] = None,
              delimiter: Optional[str] = None,
              columns: Optional[Columns] = None, header: bool = True,
              skip_rows: int = 0, sheet: Optional[str] = None) -> "TagArray":
    """The tags of a list, read exactly as ``ruvo_tagtool import`` reads it.

    ``source`` is a path or a binary file object (read to its end). The
    options are import's: ``format`` "csv" or "tsv" (else by the name:
    ".csv" is CSV), ``encoding`` of a list without a byte-order mark
    ("utf-8", "cp1252", "latin1", "utf-16le"), ``delimiter`` (",", ";",
    "|", "\\t"), ``columns`` the model name's, DCS name's and units'
    columns ("Tag,Description,EngUnits", or a sequence of three header
    names, numbers from 1 or letters; None, or "-" in the text, where the
    list has no such column, and the tag keeps its own: "Unknown" for the
    DCS name and units, "" for the model name), ``header`` False for a
    list without
    a header row, ``skip_rows`` rows before the header, ``sheet`` a
    workbook's sheet. Raises ListError for a refused list, ValueError for
    bad options, OSError when the file cannot be read.
    """
    from . import _ruvo_tag
    if isinstance(skip_rows, bool) or not isinstance(skip_rows, int):
        raise TypeError("skip_rows is an int")
    if skip_rows < 0:
        raise ValueError(f"skip_rows is 0 or more, not {skip_rows}")
    filename: Optional[str] = None
    if isinstance(source, _PATH_TYPES):
        filename = os.fsdecode(source)
        with open(source, "rb") as file:
            data = file.read()
        name = filename
    else:
        read = getattr(source, "read", None)
        if read is None or isinstance(source, io.TextIOBase):
            raise TypeError("read_list() reads a path or a binary file "
                            f"object, not {type(source).__name__}")
        data = read()
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError("read_list() needs a file opened in binary "
                            f"mode; its read() gave {type(data).__name__}")
        data = bytes(data)
        given = getattr(source, "name", None)
        name = given if isinstance(given, str) else "list"
    return _ruvo_tag._read_list(data, name, filename, format, encoding,
                                delimiter, _columns(columns), bool(header),
                                skip_rows, sheet)


def write_list(tags: "TagArray", target: Union[Path, BinaryIO], *,
               format: Optional[str] = None, encoding: str = "utf-8",
               bom: bool = False, delimiter: Optional[str] = None) -> None:
    """Writes ``tags`` as a list, the bytes ``ruvo_tagtool export`` writes.

    ``target`` is a path (replaced only once the list is complete) or a
    binary file object (written at its position, left open). The options
    are export's: ``format`` "csv", "tsv" or "xlsx" (else by the path's
    name, CSV for a file object), ``encoding`` of the list ("utf-8",
    "cp1252", "latin1", or "utf-16le" with a byte-order mark), ``bom`` a
    UTF-8 byte-order mark first, ``delimiter`` the separator. Raises
    ListError, writing nothing, when a text is not UTF-8 or the encoding
    cannot hold one of its characters; ValueError for bad options.
    """
    from . import _ruvo_tag
    if not isinstance(tags, _ruvo_tag.TagArray):
        raise TypeError("write_list() writes a TagArray, not "
                        f"{type(tags).__name__}")
    if isinstance(target, _PATH_TYPES):
        _ruvo_tag._write_list_path(tags, os.fsencode(target), format,
                                   encoding, bool(bom), delimiter)
        return
    write = getattr(target, "write", None)
    if write is None or isinstance(target, io.TextIOBase):
        raise TypeError("write_list() writes to a path or a binary file "
                        f"object, not {type(target).__name__}")
    data = memoryview(_ruvo_tag._write_list(tags, format, encoding,
                                            bool(bom), delimiter))
    while data:  # a raw file may take fewer bytes than offered
        written = write(data)
        if written is None:
            raise BlockingIOError("write_list() cannot write to a "
                                  "non-blocking file")
        data = data[written:]
