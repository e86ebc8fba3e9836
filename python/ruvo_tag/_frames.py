"""Records and data frames read straight from an archive file."""

from __future__ import annotations

import importlib
import io
import os
from typing import Any, BinaryIO, Callable, List, Tuple, Union

from . import _ruvo_tag
from ._errors import ArchiveError
from ._io import Path, _PATH_TYPES, _bytes_left, _seekable

_COLUMNS = ("model_name", "dcs_name", "units")


def read_records(source: Union[Path, BinaryIO]) -> List[Tuple[str, str, str]]:
    """The tags stored in a file as ``[(model_name, dcs_name, units), ...]``:
    what ``load(source).to_records()`` gives, without the TagArray.

    ``source`` is what ``load`` takes: a path, or a file object opened for
    reading in binary mode (read from its position, left just past the
    array when it can seek, not closed). Each text becomes its str as the
    file is read, so neither a copy of the file nor the array is ever held
    beside the records; equal units are one str. The GIL is held
    throughout. Raises what ``load`` raises: ArchiveError for a damaged or
    refused archive (with its offset), OSError when the file cannot be read.
    """
    records: List[Tuple[str, str, str]] = _read(
        source, _ruvo_tag._read_records_file, "read_records")
    return records


def read_frame(source: Union[Path, BinaryIO]) -> Any:
    """The tags stored in a file as a pandas DataFrame of the columns
    model_name, dcs_name and units (object dtype, holding str): what
    ``load(source).to_dataframe()`` gives, without the TagArray.

    Takes and raises what ``read_records`` does; the columns are filled as
    the file is read and handed to pandas uncopied. Raises ImportError
    without pandas.
    """
    try:
        # By name: pandas has no types for mypy to read.
        pandas = importlib.import_module("pandas")
    except ImportError as error:
        raise ImportError("read_frame() needs pandas, which is not installed "
                          "(Debian: apt install python3-pandas)") from error
    columns = _read(source, _ruvo_tag._read_frame_file, "read_frame")
    # One 2-D block of objects, a row per field: its transpose is the
    # frame's values, which pandas keeps as they are.
    return pandas.DataFrame(columns.T, columns=list(_COLUMNS), copy=False)


def _read(source: Union[Path, BinaryIO], reader: Callable[..., Any],
          caller: str) -> Any:
    if isinstance(source, _PATH_TYPES):
        # Unbuffered: each chunk goes from the file into the reader once.
        with open(source, "rb", buffering=0) as file:
            try:
                return reader(file, _bytes_left(file))[0]
            except ArchiveError as error:
                error.filename = os.fsdecode(source)
                raise
    if getattr(source, "read", None) is None:
        raise TypeError(f"{caller}() reads a path or a binary file object, "
                        f"not {type(source).__name__}")
    if isinstance(source, io.TextIOBase):
        raise TypeError(f"{caller}() needs a file opened in binary mode ('rb')")
    result, read_bytes, used = reader(source, _bytes_left(source))
    unread = read_bytes - used
    if unread and _seekable(source):
        source.seek(-unread, io.SEEK_CUR)
    return result
