"""Reviewing tag arrays: what changed between two (diff) and what in one
looks wrong (lint), as ``ruvo_tagtool diff`` and ``lint`` report them."""

from __future__ import annotations

import os
from typing import Any, Iterable, List, NamedTuple, Optional, Union

from . import _ruvo_tag
from ._ruvo_tag import TagArray

_Source = Union[TagArray, str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


class Change(NamedTuple):
    """One row of a diff: a removed or added tag has one for each text but
    its key, a renamed tag one for the key, a changed tag one for each text
    that differs, a moved tag one with no field (``field`` None)."""

    kind: str  # "removed", "added", "renamed", "changed" or "moved"
    key: str  # the tag's key in new (in old for a removed tag)
    old_index: Optional[int]  # None for an added tag
    new_index: Optional[int]  # None for a removed tag
    field: Optional[str]  # "model name", "DCS name", "units" or None
    old_text: Optional[str]  # None for an added or moved tag
    new_text: Optional[str]  # None for a removed or moved tag


class DiffSummary(NamedTuple):
    """Each tag counted once: old_tags == removed + renamed + changed +
    moved + unchanged, new_tags == added + renamed + changed + moved +
    unchanged. ``also_moved`` counts the renamed and changed tags that
    moved as well."""

    old_tags: int
    new_tags: int
    removed: int
    added: int
    renamed: int
    changed: int
    moved: int
    unchanged: int
    also_moved: int


class RepeatedKey(NamedTuple):
    """A key that several tags share; they are matched in order."""

    key: str
    old_count: int
    new_count: int


class Finding(NamedTuple):
    """One finding of lint."""

    kind: str  # e.g. "empty-units" (the names ``ignore`` takes)
    tag_index: int  # ("index" in the tool's JSON report)
    field: str  # "model name", "DCS name" or "units"
    text: str
    first_index: Optional[int]  # a duplicate's first tag
    message: str


def _frame(rows: Iterable[tuple], columns: tuple) -> Any:
    try:
        import pandas  # type: ignore
    except ImportError:
        raise ImportError("to_dataframe() needs pandas") from None
    return pandas.DataFrame(list(rows), columns=list(columns), dtype=object)


class Changes(List[Change]):
    """The changes of a diff, in the tool's order (removed tags in the order
    of old, then added, renamed, changed and moved ones in that of new)."""

    summary: DiffSummary
    repeated_keys: List[RepeatedKey]

    def to_dataframe(self) -> Any:
        """A pandas DataFrame, a row a change, a column a field."""
        return _frame(self, Change._fields)


class Findings(List[Finding]):
    """The findings of lint, in the order of the tags."""

    def to_dataframe(self) -> Any:
        """A pandas DataFrame, a row a finding, a column a field."""
        return _frame(self, Finding._fields)


def _tags(source: _Source, caller: str) -> Union[TagArray, bytes]:
    """A TagArray as it is, a path as bytes (the C++ half reads it)."""
    if isinstance(source, TagArray):
        return source
    if isinstance(source, (str, bytes, os.PathLike)):
        path = os.fsencode(source)
        if b"\0" in path:
            raise ValueError(f"{caller}(): a path cannot hold a NUL")
        os.stat(path)  # FileNotFoundError and the like, as open() raises
        return path
    raise TypeError(f"{caller}() compares TagArrays or paths, not "
                    f"{type(source).__name__}")


def diff(old: _Source, new: _Source, key: str = "model") -> Changes:
    """What changed from ``old`` to ``new`` (TagArrays, or paths of archives
    or lists), tags matched by ``key``: "model" (model name) or "dcs" (DCS
    name). A tag whose key changed while its other name and units did not
    is "renamed". Raises ValueError for another key or a refused file."""
    rows, summary, repeats = _ruvo_tag._diff(_tags(old, "diff"),
                                             _tags(new, "diff"), key)
    changes = Changes(Change(*row) for row in rows)
    changes.summary = DiffSummary(*summary)
    changes.repeated_keys = [RepeatedKey(*r) for r in repeats]
    return changes


def lint(tags: _Source, ignore: Iterable[str] = ()) -> Findings:
    """What looks wrong in ``tags`` (a TagArray, or the path of an archive
    or list), leaving out the finding kinds named in ``ignore``. Raises
    ValueError for an unknown kind or a refused file."""
    if isinstance(ignore, str):
        ignore = [ignore]
    return Findings(Finding(*row) for row in _ruvo_tag._lint(
        _tags(tags, "lint"), ",".join(ignore)))
