"""The exception of a refused archive."""

from __future__ import annotations

from typing import Optional


class ArchiveError(ValueError):
    """An archive that is damaged or that this library refuses to load.

    The message is the library's own and ends with "at byte N"; ``offset``
    is that N, counted from the archive's first byte (for a file object,
    from its position when the load began). ``filename`` names the file
    when the archive was loaded from a path.
    """

    def __init__(self, message: str, offset: int,
                 filename: Optional[str] = None) -> None:
        super().__init__(message)
        self.offset = offset
        self.filename = filename

    def __reduce__(self):  # type: ignore[override]
        return (type(self), (str(self), self.offset, self.filename))
