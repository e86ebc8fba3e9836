"""Reviewing tag arrays: what changed between two (diff), what in one looks
wrong (lint), and the three-way merge of two sides' changes (merge), as
``ruvo_tagtool diff``, ``lint`` and ``merge`` make them."""

from __future__ import annotations

import html
import os
from typing import (Any, Iterable, List, NamedTuple, Optional, SupportsIndex,
                    Tuple, TypeVar, Union, overload)

from . import _ruvo_tag
from ._lists import Columns, _reading
from ._ruvo_tag import TagArray

_Source = Union[TagArray, str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

# Every finding kind of lint, as Finding.kind gives it and ``ignore`` takes
# it (with "_" for "-" too).
LINT_KINDS: Tuple[str, ...] = tuple(_ruvo_tag._LINT_KINDS)


class Change(NamedTuple):
    """One row of a diff: a removed or added tag has one for each text but
    its key, a renamed tag one for the key, a changed tag one for each text
    that differs, a moved tag one with no field (``field`` None)."""

    kind: str  # "removed", "added", "renamed", "changed" or "moved"
    key: str  # the tag's key in new (in old for a removed tag)
    old_index: Optional[int]  # None for an added tag
    new_index: Optional[int]  # None for a removed tag
    # The column of a frame of tags the text is in: "model_name",
    # "dcs_name", "units", or None for a moved tag; with all_columns=True,
    # a change in another column of the lists is "changed" with that
    # column's name as the list's header (new's) gives it.
    field: Optional[str]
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


class ColumnsCompared(NamedTuple):
    """The columns of two lists a diff compared: ``compared`` of the
    ``total`` their headers name, and with all_columns=True the names only
    one header has (``not_shared``). ``total`` is 0 when there is nothing
    to say: neither input is a list with columns beyond the tag's, or
    (without all_columns) every column was compared."""

    compared: int
    total: int
    not_shared: List[str]


class RepeatedKey(NamedTuple):
    """A key that several tags share; they are matched in order."""

    key: str
    old_count: int
    new_count: int


class Finding(NamedTuple):
    """One finding of lint."""

    kind: str  # e.g. "empty-units" (one of LINT_KINDS)
    tag_index: int  # ("index" in the tool's JSON report)
    field: str  # "model_name", "dcs_name" or "units", as in a frame of tags
    text: str
    first_index: Optional[int]  # a duplicate's first tag
    message: str


class MergeResult(NamedTuple):
    """What merge() made: the merged tags (every clean change, and at each
    conflict ours' texts or those of the side ``favor`` named), and a line
    for each conflict (``"conflict: key ..."``), none when the merge is
    clean."""

    tags: TagArray
    conflicts: List[str]

    @property
    def clean(self) -> bool:
        return not self.conflicts


# Rows shown by repr() and _repr_html_(): the first ones, then a count.
_SHOWN = 10
_INDEX_COLUMNS = ("old_index", "new_index", "tag_index", "first_index")

_Row = TypeVar("_Row", bound=Tuple[Any, ...])
_Self = TypeVar("_Self", bound="_Rows[Any]")


def _html_text(value: object) -> str:
    """``value`` escaped for HTML, bytes that are not UTF-8 as ``\\xe9``
    (a notebook cannot send a surrogate)."""
    text = str(value).encode("utf-8", "surrogateescape")
    return html.escape(text.decode("utf-8", "backslashreplace"))


class _Rows(List[_Row]):
    """A list of rows that shows only its first ones, keeps its type when
    sliced and becomes a pandas DataFrame."""

    _fields: Tuple[str, ...] = ()

    @overload
    def __getitem__(self, index: SupportsIndex) -> _Row: ...

    @overload
    def __getitem__(self: _Self, index: slice) -> _Self: ...

    def __getitem__(self, index: Union[SupportsIndex, slice]) -> Any:
        if isinstance(index, slice):
            part = type(self)(super().__getitem__(index))
            part.__dict__.update(self.__dict__)  # a diff's summary and keys
            return part
        return super().__getitem__(index)

    def __repr__(self) -> str:
        name = type(self).__name__
        if len(self) <= _SHOWN:
            return f"{name}({list.__repr__(self)})"
        rows = [repr(list.__getitem__(self, i)) for i in range(_SHOWN)]
        shown = ",\n ".join(rows)
        return (f"{name}([{shown},\n ...])  # {len(self)} rows, "
                f"{_SHOWN} shown")

    def _repr_html_(self) -> str:
        head = "".join(f"<th>{f}</th>" for f in self._fields)
        body = []
        for i in range(min(len(self), _SHOWN)):
            row = list.__getitem__(self, i)
            cells = "".join(
                "<td></td>" if v is None else f"<td>{_html_text(v)}</td>"
                for v in row)
            body.append(f"<tr>{cells}</tr>")
        more = (f"<p>{len(self)} rows, {_SHOWN} shown</p>"
                if len(self) > _SHOWN else f"<p>{len(self)} rows</p>")
        return (f"<table><thead><tr>{head}</tr></thead>"
                f"<tbody>{''.join(body)}</tbody></table>{more}")

    def to_dataframe(self) -> Any:
        """A pandas DataFrame, a row a row, a column a field: the indices
        as nullable ``Int64`` (``<NA>`` where a row has none), the texts of
        object dtype (None where a row has none)."""
        try:
            import pandas  # type: ignore
        except ImportError:
            raise ImportError("to_dataframe() needs pandas") from None
        frame = pandas.DataFrame(list(self), columns=list(self._fields),
                                 dtype=object)
        for column in _INDEX_COLUMNS:
            if column in frame.columns:
                frame[column] = frame[column].astype("Int64")
        return frame


class Changes(_Rows[Change]):
    """The changes of a diff, in the tool's order (removed tags in the order
    of old, then added, renamed, changed and moved ones in that of new)."""

    _fields = Change._fields
    summary: DiffSummary
    repeated_keys: List[RepeatedKey]
    columns: ColumnsCompared


class Findings(_Rows[Finding]):
    """The findings of lint, in the order of the tags."""

    _fields = Finding._fields


def _tags(source: _Source, caller: str) -> Union[TagArray, bytes]:
    """A TagArray as it is, a path as bytes (the C++ half reads it)."""
    if isinstance(source, TagArray):
        return source
    if isinstance(source, (str, bytes, os.PathLike)):
        path = os.fsencode(source)
        if b"\0" in path:
            raise ValueError(f"{caller}(): a path cannot hold a NUL")
        os.stat(os.fsdecode(path))  # FileNotFoundError, as open() raises
        return path
    raise TypeError(f"{caller}() reads TagArrays or paths, not "
                    f"{type(source).__name__}")


def _check_key(key: object) -> str:
    if not isinstance(key, str):
        raise TypeError(f"key is \"model\" or \"dcs\", not "
                        f"{type(key).__name__}")
    return key


def _placeholders(placeholders: Iterable[str]) -> List[str]:
    """The texts given as ``placeholders=``, a lone str as one text."""
    if isinstance(placeholders, str):
        return [placeholders]
    texts = list(placeholders)
    for text in texts:
        if not isinstance(text, str):
            raise TypeError("placeholders holds texts (str), not "
                            f"{type(text).__name__}")
    return texts


def diff(old: _Source, new: _Source, key: str = "model", *,
         columns: Optional[Columns] = None, header: bool = True,
         skip_rows: int = 0, delimiter: Optional[str] = None,
         encoding: Optional[str] = None, sheet: Optional[str] = None,
         placeholders: Iterable[str] = (),
         all_columns: bool = False) -> Changes:
    """What changed from ``old`` to ``new`` (TagArrays, or paths of archives
    or lists), tags matched by ``key``: "model" (model name) or "dcs" (DCS
    name). A tag whose key changed while its other name and units did not
    is "renamed", unless that other name is a placeholder: a text that
    names nothing ("", "Unknown", "<No Value>", "-", "n/a", letters in any
    case, and each text of ``placeholders``). A list is read with
    read_list's options (``columns``, ``header``, ``skip_rows``,
    ``delimiter``, ``encoding``, ``sheet``). ``all_columns=True`` (two
    lists only) compares every other column the two headers share too, as
    the tool's ``--all-columns``: a cell that differs is a "changed" row
    whose ``field`` is that column's name. Raises ArchiveError for a
    damaged archive, ListError for a refused list, ValueError for a bad
    option."""
    if not isinstance(all_columns, bool):
        raise TypeError("all_columns is True or False, not "
                        f"{type(all_columns).__name__}")
    extra = _placeholders(placeholders)
    reading = _reading(None, encoding, delimiter, columns, header, skip_rows,
                       sheet)
    rows, summary, repeats, columns_compared = _ruvo_tag._diff(
        _tags(old, "diff"), _tags(new, "diff"), _check_key(key), reading,
        extra, all_columns)
    changes = Changes(Change(*row) for row in rows)
    changes.summary = DiffSummary(*summary)
    changes.repeated_keys = [RepeatedKey(*r) for r in repeats]
    changes.columns = ColumnsCompared(*columns_compared)
    return changes


def lint(tags: _Source, ignore: Iterable[str] = (), *,
         columns: Optional[Columns] = None, header: bool = True,
         skip_rows: int = 0, delimiter: Optional[str] = None,
         encoding: Optional[str] = None, sheet: Optional[str] = None,
         placeholders: Iterable[str] = ()) -> Findings:
    """What looks wrong in ``tags`` (a TagArray, or the path of an archive
    or list, read with read_list's options), leaving out the finding kinds
    named in ``ignore`` (of LINT_KINDS; "empty_units" is "empty-units").
    A placeholder (as diff() has them, with ``placeholders``) is never a
    duplicate. Raises ValueError for an unknown kind, ArchiveError or
    ListError for a refused file."""
    if isinstance(ignore, str):
        ignore = [ignore]
    names = []
    for kind in ignore:
        if not isinstance(kind, str):
            raise TypeError("ignore holds finding kinds (str), not "
                            f"{type(kind).__name__}")
        names.append(kind.replace("_", "-"))
    extra = _placeholders(placeholders)
    reading = _reading(None, encoding, delimiter, columns, header, skip_rows,
                       sheet)
    return Findings(Finding(*row) for row in _ruvo_tag._lint(
        _tags(tags, "lint"), ",".join(names), reading, extra))


def merge(base: _Source, ours: _Source, theirs: _Source, *,
          key: str = "model", columns: Optional[Columns] = None,
          header: bool = True, skip_rows: int = 0,
          delimiter: Optional[str] = None, encoding: Optional[str] = None,
          sheet: Optional[str] = None,
          favor: Optional[str] = None) -> MergeResult:
    """The three-way merge of ``ours`` and ``theirs``, both changed from
    ``base`` (TagArrays, or paths of archives or lists, read with
    read_list's options), as ``ruvo_tagtool merge`` makes it: tags matched
    by ``key`` ("model" or "dcs"), a change made on one side only taken,
    and a text both sides changed differently a conflict. The merged tags
    hold every clean change, and at each conflict ours' texts, or the side
    ``favor`` names ("ours" or "theirs", as ``--favor`` settles them; the
    conflicts are still listed). Nothing is written. Raises ArchiveError
    or ListError for a refused file, ValueError for a bad option."""
    if favor is not None and not isinstance(favor, str):
        raise TypeError(f"favor is \"ours\", \"theirs\" or None, not "
                        f"{type(favor).__name__}")
    reading = _reading(None, encoding, delimiter, columns, header, skip_rows,
                       sheet)
    merged, conflicts = _ruvo_tag._merge(
        _tags(base, "merge"), _tags(ours, "merge"), _tags(theirs, "merge"),
        _check_key(key), favor, reading)
    return MergeResult(merged, list(conflicts))
