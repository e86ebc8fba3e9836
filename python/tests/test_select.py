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
    ((1, -1, 7, 0), "abc"),           # any non-zero value selects
    ([2**70, 0, 0, 1], "ad"),         # ints wider than any C type
    (range(4), "bcd"),
    ([1, 0], "a"),                    # shorter: only its first tags
    ([1, 0, 1, 0, 1, 1], "ac"),       # longer: the rest is ignored
    ([0, 0, 0, 0], ""),
    ([], "abcd"),                     # empty: every tag, as in C++
    ([np.int64(0), np.uint8(3), np.bool_(True), False], "bc"),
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
    # A value is non-zero however wide: none of these may be read as 0 by
    # looking at fewer bytes than the element has.
    (np.array([256, 0, 65536, 0], dtype=np.uint32), "ac"),
    (np.array([0, 2**40, 0, -2**63], dtype=np.int64), "bd"),
    (np.array([0, 0x100, 0, 0], dtype=">u2"), "b"),
    # Strided and reversed views are read element by element.
    (np.array([1, 9, 0, 9, 1, 9, 0, 9], dtype=np.int16)[::2], "ac"),
    (np.array([1, 0, 0, 0], dtype=np.int8)[::-1], "d"),
    (np.zeros(0, dtype=np.int32), "abcd"),
    (array.array("i", [0, 1, 1, 0]), "bc"),
    (bytearray(b"\x00\x00\x01"), "c"),
])
def test_buffers_read_in_place(abcd, mask, expected):
    assert names(abcd.select(mask)) == expected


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
