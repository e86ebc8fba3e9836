"""Loading and saving tag arrays: paths, file objects and bytes."""

from __future__ import annotations

import io
import os
import stat
import warnings
from typing import BinaryIO, Union

from . import _ruvo_tag
from ._errors import ArchiveError
from ._ruvo_tag import TagArray

Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

_PATH_TYPES = (str, bytes, os.PathLike)
# Names that say "list": an archive saved under one is most likely a slip.
_LIST_SUFFIXES = (".csv", ".tsv", ".txt", ".xlsx")


def _check_tags(tags: object, caller: str) -> TagArray:
    if not isinstance(tags, TagArray):
        raise TypeError(f"{caller}() stores a TagArray, not "
                        f"{type(tags).__name__}")
    return tags


def loads(data: bytes) -> TagArray:
    """The tag array stored in ``data`` (bytes or another bytes-like object).

    Bytes after the array are ignored. Raises ArchiveError for a damaged or
    refused archive, TypeError when ``data`` is not bytes-like.
    """
    return _ruvo_tag._loads(data)[0]


def dumps(tags: TagArray) -> bytes:
    """The archive bytes of ``tags``.

    Raises ValueError, naming the tag and field, when a text is longer than
    1023 bytes in UTF-8 (it could be stored but never loaded back).
    """
    return _ruvo_tag._dumps(_check_tags(tags, "dumps"))


def load(source: Union[Path, BinaryIO]) -> TagArray:
    """The tag array stored in a file: a path, or a file object opened for
    reading in binary mode.

    The file is read a chunk at a time, as the archive is parsed (with the
    GIL released between the reads), so no copy of it is held. A file object
    is read from its current position; when it can seek, it is left just
    past the array. It is not closed. Raises
    FileNotFoundError (or another OSError) when the file cannot be read,
    ArchiveError for a damaged or refused archive.
    """
    if isinstance(source, _PATH_TYPES):
        # Unbuffered: each chunk goes from the file into the loader once.
        with open(source, "rb", buffering=0) as file:
            try:
                return _ruvo_tag._load_file(file, _bytes_left(file))[0]
            except ArchiveError as error:
                error.filename = os.fsdecode(source)
                raise
    read = getattr(source, "read", None)
    if read is None:
        raise TypeError("load() reads a path or a binary file object, not "
                        f"{type(source).__name__}")
    if isinstance(source, io.TextIOBase):
        raise TypeError("load() needs a file opened in binary mode ('rb')")
    tags, read_bytes, used = _ruvo_tag._load_file(source, _bytes_left(source))
    unread = read_bytes - used
    if unread and _seekable(source):
        source.seek(-unread, io.SEEK_CUR)
    return tags


def save(tags: TagArray, target: Union[Path, BinaryIO]) -> None:
    """Stores ``tags`` in a file: a path, or a file object opened for
    writing in binary mode.

    A path is replaced only once the new archive is complete and on disk,
    so a failure keeps the old file; an existing file keeps its mode, a new
    one follows the umask. A name ending in .csv, .tsv, .txt or .xlsx
    gets an archive all the same, with a UserWarning (write_list writes
    lists). A file object is written at its current position
    and left open. Raises ValueError (writing nothing) for a text longer
    than 1023 bytes or a NUL in the path, FileNotFoundError when the folder
    does not exist or the path is empty, and OSError for other failures of
    the system.
    """
    _check_tags(tags, "save")
    if isinstance(target, _PATH_TYPES):
        name = os.fsdecode(target)
        if name.lower().endswith(_LIST_SUFFIXES):
            warnings.warn(f"save() writes a tag archive, whatever the name; "
                          f"{name!r} is named as a list, which "
                          f"write_list() writes", UserWarning, stacklevel=2)
        _ruvo_tag._save_path(tags, os.fsencode(target))
        return
    write = getattr(target, "write", None)
    if write is None:
        raise TypeError("save() writes to a path or a binary file object, "
                        f"not {type(target).__name__}")
    if isinstance(target, io.TextIOBase):
        raise TypeError("save() needs a file opened in binary mode ('wb')")
    data = memoryview(_ruvo_tag._dumps(tags))
    while data:  # a raw file may take fewer bytes than offered
        written = write(data)
        if written is None:  # a non-blocking raw file that would block
            raise BlockingIOError("save() cannot write to a non-blocking file")
        data = data[written:]


def _seekable(file: object) -> bool:
    seekable = getattr(file, "seekable", None)
    try:
        return bool(seekable()) if seekable else False
    except (OSError, ValueError):
        return False


def _bytes_left(file: BinaryIO) -> int:
    """The bytes a regular file holds from its position on, or -1 when the
    file is of another kind or does not say."""
    try:
        status = os.fstat(file.fileno())
        if not stat.S_ISREG(status.st_mode):
            return -1
        return max(0, status.st_size - file.tell())
    except (AttributeError, OSError, ValueError):
        return -1
