"""The exception of a refused archive."""

from __future__ import annotations

from typing import Any, Optional, Tuple


class ArchiveError(ValueError):
    """An archive that is damaged or that this library refuses to load.

    The message is the library's own, "... at byte N" (for a file refused
    at its first byte, followed by a pointer to read_list()); ``offset``
    is that N, counted from the archive's first byte (for a file object,
    from its position when the load began). ``filename`` names the file
    when the archive was loaded from a path.
    """

    def __init__(self, message: str, offset: int,
                 filename: Optional[str] = None) -> None:
        super().__init__(message)
        self.offset = offset
        self.filename = filename

    def __reduce__(self) -> Tuple[Any, ...]:
        return (type(self), (str(self), self.offset, self.filename))
