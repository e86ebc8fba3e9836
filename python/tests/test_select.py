"""TagArray.select with lists, bools, numpy arrays and other buffers."""

import array
import os
import subprocess
import sys

import pytest

from ruvo_tag import TagArray

np = pytest.importorskip("numpy")


@pytest.fixture
def abcd():
    return TagArray((n, n.upper(), "u") for n in "abcd")


def names(tags):
    return "".join(t.model_name for t in tags)


@pytest.mark.parametrize("mask, expected", [
    ([0, 1, 0, 1], "bd"),
    ([False, True, True, False], "bc"),
    ((1, 1, 1, 0), "abc"),
    (range(2), "b"),
    ([1, 0], "a"),                    # shorter: only its first tags
    ([1, 0, 1, 0, 1, 1], "ac"),       # longer: the rest is ignored
    ([0, 0, 0, 0], ""),
    ([np.int64(0), np.uint8(1), np.bool_(True), False], "bc"),
])
def test_sequences(abcd, mask, expected):
    assert names(abcd.select(mask)) == expected


@pytest.mark.parametrize("dtype", [
    np.bool_, np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32,
    np.int64, np.uint64, ">i4", "<u8", ">i2",
])
def test_numpy_arrays_of_every_integer_width(abcd, dtype):
    assert names(abcd.select(np.array([1, 0, 0, 1], dtype=dtype))) == "ad"


@pytest.mark.parametrize("mask, expected", [
    # 1 in either byte order and width is 1.
    (np.array([1, 0, 1, 0], dtype=">u4"), "ac"),
    (np.array([0, 1, 0, 1], dtype="<i8"), "bd"),
    (np.array([0, 1, 0, 0], dtype=">u2"), "b"),
    # Strided and reversed views are read element by element.
    (np.array([1, 9, 0, 9, 1, 9, 0, 9], dtype=np.int16)[::2], "ac"),
    (np.array([1, 0, 0, 0], dtype=np.int8)[::-1], "d"),
    (array.array("i", [0, 1, 1, 0]), "bc"),
    (bytearray(b"\x00\x00\x01"), "c"),
])
def test_buffers_read_in_place(abcd, mask, expected):
    assert names(abcd.select(mask)) == expected


@pytest.mark.parametrize("mask, shown", [
    # Positions, as np.flatnonzero gives them, are no mask: each of these
    # once selected by "non-zero" without a word.
    (np.flatnonzero(np.array([False, True, False, True])), "is 3"),
    ([0, 2, 3], "element 1 is 2"),
    ((1, -1, 7, 0), "element 1 is -1"),
    ([2**70, 0, 0, 1], "element 0 is 1180591620717411303424"),
    (range(4), "element 2 is 2"),
    ([np.int64(0), np.uint8(3)], "element 1 is 3"),
    (np.array([256, 0, 1, 0], dtype=np.uint32), "element 0 is 256"),
    (np.array([0, 0x100, 0, 0], dtype=">u2"), "element 1 is 256"),
    (np.array([0, 0, 0, -2**63], dtype=np.int64), "is -9223372036854775808"),
    (np.array([0, 0, 0, 0, 0, 2**64 - 1], dtype=np.uint64), "beyond 2**63"),
    (bytearray(b"\x00\x02"), "element 1 is 2"),
])
def test_integers_other_than_0_and_1_are_refused_naming_take(
        abcd, mask, shown):
    with pytest.raises(ValueError, match="use take()") as error:
        abcd.select(mask)
    assert shown in str(error.value)


@pytest.mark.parametrize("mask", [
    [], (), np.zeros(0, dtype=np.int32),
    np.flatnonzero(np.zeros(4, dtype=bool)),  # a query that found nothing
])
def test_an_empty_mask_is_refused_rather_than_selecting_every_tag(
        abcd, mask):
    with pytest.raises(ValueError, match=r"every one of the 4 tags.*copy\(\)"):
        abcd.select(mask)
    assert len(TagArray().select(mask)) == 0  # no tags: nothing to mistake


@pytest.mark.parametrize("positions, expected", [
    ([3, 0], "da"),
    ([-1, -4, 1], "dab"),
    ([2, 2], "cc"),
    ([], ""),
    (range(1, 3), "bc"),
    (np.flatnonzero(np.array([True, False, False, True])), "ad"),
    (np.array([3, 1], dtype=">i2"), "db"),
    (np.array([0, 9, 2, 9], dtype=np.uint8)[::2], "ac"),
    ([np.int64(1), np.uint16(0)], "ba"),
])
def test_take_gives_the_tags_at_positions(abcd, positions, expected):
    taken = abcd.take(positions)
    assert names(taken) == expected
    assert not taken.shares_with(abcd)


def test_take_of_pandas_positions():
    pd = pytest.importorskip("pandas")
    tags = TagArray((f"t{i}", "D", u) for i, u in enumerate(UNITS))
    frame = tags.to_dataframe()
    chosen = tags.take(frame.index[frame["units"].eq("\u00b5S/cm")])
    assert names(chosen) == "t1t3"
    # A Series gives its values, whatever its labels are.
    assert names(tags.take(pd.Series([5, 0], index=[7, 8]))) == "t5t0"


@pytest.mark.parametrize("positions, error, match", [
    ([4], IndexError, "position 4 .*out of range for 4 tags"),
    ([0, -5], IndexError, "position -5 \\(element 1\\)"),
    ([2**70], IndexError, "out of range"),
    (np.array([0, 7]), IndexError, "position 7"),
    ([True, False], TypeError, "not bools.*tags\\[mask\\]"),
    (np.array([True, False]), TypeError, "not bools"),
    ([1.0], TypeError, "must be an int, not float"),
    (np.array([1.0]), TypeError, "format 'd'"),
    ({1, 2}, TypeError, "has none"),
    ("12", TypeError, "not str"),
    (np.zeros((2, 2), dtype=int), ValueError, "one-dimensional"),
])
def test_take_refusals(abcd, positions, error, match):
    with pytest.raises(error, match=match):
        abcd.take(positions)


@pytest.mark.parametrize("mask", [
    np.array([1.0, 0.0]),
    np.array([1, 0], dtype=np.float16),
    np.array([1, 0], dtype=np.complex64),
    np.array(["1", "0"]),
    np.array([b"1", b"0"]),
    np.array([1, 0], dtype=object),
    array.array("d", [1.0]),
    [1, 0.0],
    [1, "1"],
    [None],
    "1010",
    None,
    5,
])
def test_floats_strings_and_other_types_raise_type_error(abcd, mask):
    with pytest.raises(TypeError):
        abcd.select(mask)


def test_more_than_one_dimension_raises_value_error(abcd):
    with pytest.raises(ValueError, match="one-dimensional"):
        abcd.select(np.ones((2, 2), dtype=np.int32))


def test_a_selection_is_a_copy(abcd):
    chosen = abcd.select(np.array([True, True, False, False]))
    assert not chosen.shares_with(abcd)
    chosen[0].model_name = "changed"
    assert abcd[0].model_name == "a"
    assert names(TagArray().select([1, 1])) == ""


def test_a_list_changed_while_it_is_read_is_read_as_it_was(abcd):
    # An int subclass's __bool__ runs Python code in the middle of reading
    # the mask; emptying the list there must not leave select reading freed
    # items (run apart: that crashed the interpreter).
    script = """
import ruvo_tag
tags = ruvo_tag.TagArray([("t%d" % i, "d", "u") for i in range(2000)])
class Emptying(int):
    def __bool__(self):
        mask.clear()
        mask.extend(["x"] * 10)
        return True
mask = [Emptying(1) for _ in range(2000)]
print(len(tags.select(mask)))
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True,
                          text=True, env=os.environ)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "2000\n"


UNITS = ["bar", "\u00b5S/cm", "m3/h", "\u00b5S/cm", "bar", "kg/h"]


@pytest.fixture
def plant():
    return TagArray((f"t{i}", f"TI-{i}.PV", u) for i, u in enumerate(UNITS))


def test_a_series_mask_is_aligned_by_its_labels(plant):
    pd = pytest.importorskip("pandas")
    frame = plant.to_dataframe()
    # Built on a sorted frame: its order is not the tags' order, its labels
    # are.
    mask = frame.sort_values("units")["units"].eq("\u00b5S/cm")
    assert list(mask) != [u == "\u00b5S/cm" for u in UNITS]
    expected = ["t1", "t3"]
    assert [t.model_name for t in plant.select(mask)] == expected
    assert [t.model_name for t in plant[mask]] == expected
    assert list(frame.loc[mask, "model_name"]) == expected  # as pandas does
    reversed_ints = pd.Series([1, 0, 0, 0, 0, 1], index=range(5, -1, -1))
    assert names(plant.select(reversed_ints)) == "t0t5"
    nullable = pd.Series([True, False] * 3, dtype="boolean")
    assert names(plant[nullable]) == "t0t2t4"
    assert names(TagArray().select(pd.Series([], dtype=bool))) == ""


@pytest.mark.parametrize("labels, shown", [
    ([1, 2, 3, 4, 5, 6], "1, 2, 3, 4, 5, 6"),         # shifted by one
    ([0, 1, 2, 3, 4], "0, 1, 2, 3, 4"),               # a filtered frame's
    ([0, 1, 2, 3, 4, 5, 6], "0, 1, 2, 3, 4, 5, ..."),  # one label too many
    ([0, 0, 1, 2, 3, 4], "0, 0, 1, 2, 3, 4"),         # a label twice
    (list("abcdef"), "'a', 'b', 'c', 'd', 'e', 'f'"),
    ([], ""),
])
def test_a_series_whose_labels_are_not_the_positions_is_refused(
        plant, labels, shown):
    pd = pytest.importorskip("pandas")
    mask = pd.Series([True] * len(labels), index=labels, dtype=bool)
    for select in (plant.select, plant.__getitem__):
        with pytest.raises(IndexError, match="aligned by its labels") as error:
            select(mask)
        assert f"has {len(labels)} labels" in str(error.value)
        assert shown in str(error.value)


def test_a_series_holding_missing_values_is_refused(plant):
    pd = pytest.importorskip("pandas")
    mask = pd.Series([True, None, False, True, False, True], dtype="boolean")
    with pytest.raises(TypeError, match="element 1 must be"):
        plant.select(mask)


@pytest.mark.parametrize("mask", [{0, 1}, frozenset([1]), {0: True}, set()])
def test_masks_without_an_order_are_refused(abcd, mask):
    for select in (abcd.select, abcd.__getitem__):
        with pytest.raises(TypeError, match="in the tags' order"):
            select(mask)


@pytest.mark.parametrize("mask, expected", [
    ([True, False, False, True], "ad"),
    (np.array([False, True, True, False]), "bc"),
    ([np.bool_(True), False, True, np.bool_(False)], "ac"),
    (np.array([True, False, True, False, True, False, True, False])[::2],
     "abcd"),
])
def test_boolean_indexing(abcd, mask, expected):
    chosen = abcd[mask]
    assert names(chosen) == expected
    assert not chosen.shares_with(abcd)


@pytest.mark.parametrize("mask", [
    [True, False, True],
    [True, False, True, False, True],
    [],
    np.zeros(3, dtype=bool),
])
def test_a_boolean_index_needs_one_bool_for_each_tag(abcd, mask):
    with pytest.raises(IndexError,
                       match=r"one entry for each of the 4 tags, not \d+ "
                       r"\(take\(\) takes the tags at given positions\)"):
        abcd[mask]


@pytest.mark.parametrize("key", [
    [1, 0, 0, 1],                      # positions or a mask: ambiguous
    np.array([1, 0, 0, 1]),
    np.array([1, 0, 0, 1], dtype=np.uint8),
    [True, False, 1, 0],
    (True, False, True, False),        # a tuple is several indices
    "abcd",
    b"\x01\x00\x00\x01",
    None,
    1.0,
])
def test_a_boolean_index_holds_bools_only(abcd, key):
    with pytest.raises(TypeError) as error:
        abcd[key]
    assert "select() takes integer masks" not in str(error.value)
