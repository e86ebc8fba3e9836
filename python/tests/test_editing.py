"""TagArray as a list: growing, shrinking and sorting, each into a new block;
set_texts changing chosen tags in place."""

import gc

import pytest

from ruvo_tag import Tag, TagArray


def make(*names):
    return TagArray((n, n.upper() + ".PV", n + "/h") for n in names)


def names(tags):
    return "".join(t.model_name for t in tags)


@pytest.mark.parametrize("edit, expected", [
    (lambda t: t.append(("d", "D.PV", "d/h")), "abcd"),
    (lambda t: t.append(Tag("d")), "abcd"),
    (lambda t: t.extend([("d", "D", "u"), Tag("e")]), "abcde"),
    (lambda t: t.extend(make("x", "y")), "abcxy"),
    (lambda t: t.extend(t), "abcabc"),
    (lambda t: t.extend(iter([Tag("g")])), "abcg"),
    (lambda t: t.insert(0, Tag("z")), "zabc"),
    (lambda t: t.insert(-1, Tag("z")), "abzc"),
    (lambda t: t.insert(99, Tag("z")), "abcz"),
    (lambda t: t.insert(-99, Tag("z")), "zabc"),
    (lambda t: t.pop(), "ab"),
    (lambda t: t.pop(0), "bc"),
    (lambda t: t.pop(-2), "ac"),
    (lambda t: t.__delitem__(1), "ac"),
    (lambda t: t.__delitem__(slice(None, None, 2)), "b"),
    (lambda t: t.__delitem__(slice(5, 9)), "abc"),
    (lambda t: t.__setitem__(slice(1, 1), [Tag("n")]), "anbc"),  # grows
    (lambda t: t.__setitem__(slice(0, 2), []), "c"),             # shrinks
    (lambda t: t.__setitem__(slice(None), make("p", "q")), "pq"),
    (lambda t: t.sort(key=lambda tag: tag.model_name, reverse=True), "cba"),
    (lambda t: t.sort(key=lambda tag: tag.model_name != "b"), "bac"),
])
def test_list_edits_give_a_new_block_and_leave_sharers_the_old(
        edit, expected):
    tags = make("a", "b", "c")
    sharer, view = tags.share(), tags[0]
    before = sharer.to_records()
    edit(tags)
    assert names(tags) == expected
    assert sharer.to_records() == before  # the old block, as it was
    if len(tags) and names(tags) != names(sharer):
        assert not tags.shares_with(sharer)
        view.model_name = "seen by the sharer only"
        assert sharer[0].model_name == "seen by the sharer only"
        assert "seen" not in names(tags)


def test_pop_gives_a_tag_of_its_own():
    tags = make("a", "b")
    popped = tags.pop()
    assert popped == Tag("b", "B.PV", "b/h")
    popped.units = "changed"
    assert tags.to_records() == [("a", "A.PV", "a/h")]
    with pytest.raises(IndexError, match="out of range"):
        tags.pop(5)
    tags.pop()
    with pytest.raises(IndexError, match="empty"):
        tags.pop()


def test_same_length_slice_assignment_is_in_place():
    tags = make("a", "b", "c")
    sharer, view = tags.share(), tags[1]
    tags[0:2] = [("x", "X", "u"), Tag("y")]
    assert names(tags) == names(sharer) == "xyc"
    assert view.model_name == "y"
    tags[::2] = make("p", "q")
    assert names(tags) == "pyq"
    with pytest.raises(ValueError, match="extended slice of size 2"):
        tags[::2] = make("only one")
    assert names(tags) == "pyq"


def test_a_wrong_item_changes_nothing():
    tags = make("a", "b")
    sharer = tags.share()
    for edit in (lambda: tags.append(5), lambda: tags.extend([Tag(), 5]),
                 lambda: tags.insert(0, ("a", "b")),
                 lambda: tags.__setitem__(slice(0, 0), "abc"),
                 lambda: tags.extend("abc")):
        with pytest.raises((TypeError, ValueError)):
            edit()
        assert tags.shares_with(sharer) and names(tags) == "ab"
    with pytest.raises(TypeError, match="int position"):
        tags.insert("0", Tag())
    with pytest.raises(TypeError, match="reverse is a bool, not str"):
        tags.sort(reverse="yes")
    with pytest.raises(TypeError, match="key is a function"):
        tags.sort(key="units")


def test_plus_and_sorted():
    a, b = make("b", "a"), make("c")
    both = a + b
    assert names(both) == "bac"
    assert not both.shares_with(a) and names(a) == "ba"
    with pytest.raises(TypeError):
        a + [Tag()]  # as list + tuple: only the same kind adds
    kept = a.share()
    a += [("d", "D", "u")]
    assert names(a) == "bad" and names(kept) == "ba"
    assert [t.model_name for t in sorted(a, key=lambda t: t.model_name)] == [
        "a", "b", "d"]
    # Stable, as Python's sort is; keys may be anything Python compares.
    tags = TagArray([("x", "1", "bar"), ("y", "2", "K"), ("z", "3", "bar")])
    tags.sort(key=lambda t: t.units)
    assert names(tags) == "yxz"
    tags.sort(key=lambda t: -int(t.dcs_name))
    assert names(tags) == "zyx"
    tags.sort()  # by (model_name, dcs_name, units)
    assert names(tags) == "xyz"


def test_views_made_before_an_edit_keep_the_old_block():
    tags = make("a", "b")
    view = tags[0]
    tags.append(Tag("c"))
    view.units = "old block"
    del view
    gc.collect()
    assert tags[0].units == "a/h"


UNITS = ["degC", "bar", "degC", "kg/h"]


@pytest.fixture
def plant():
    return TagArray((f"t{i}", f"TI-{i}", u) for i, u in enumerate(UNITS))


def units(tags):
    return [t.units for t in tags]


@pytest.mark.parametrize("where", [
    [True, False, True, False],
    slice(0, 3, 2),
    [0, 2],
    [-4, 2, 0],                 # repeats count once
    range(0, 4, 2),
])
def test_set_texts_changes_the_chosen_tags_in_place(plant, where):
    sharer, view = plant.share(), plant[2]
    assert plant.set_texts(where, units="\u00b0C") == 2
    assert units(plant) == units(sharer) == ["\u00b0C", "bar", "\u00b0C",
                                             "kg/h"]
    assert view.units == "\u00b0C"
    assert plant.shares_with(sharer)
    # Nothing differs now: nothing changes.
    assert plant.set_texts(where, units="\u00b0C") == 0


def test_set_texts_with_numpy_and_pandas(plant):
    np = pytest.importorskip("numpy")
    assert plant.set_texts(np.array([False, True, False, False]),
                           dcs_name="PI-1", units="bar(g)") == 1
    assert plant[1].to_tuple() == ("t1", "PI-1", "bar(g)")
    assert plant.set_texts(np.flatnonzero(np.array(units(plant)) == "degC"),
                           model_name="hot") == 2
    assert plant.set_texts(3, units="t/h") == 1
    assert plant.set_texts(np.int64(-1), units="t/h") == 0  # tag 3 again
    pd = pytest.importorskip("pandas")
    frame = plant.to_dataframe()
    # Built on a sorted frame: aligned by its labels, as tags[mask] is.
    mask = frame.sort_values("units")["units"].eq("t/h")
    assert plant.set_texts(mask, units="kg/s") == 1
    frame.loc[frame["units"] == "degC", "units"] = "K"  # pandas' way
    assert plant.set_texts(plant.to_dataframe()["units"] == "degC",
                           units="K") == 2
    assert units(plant) == list(frame["units"].replace("t/h", "kg/s"))


@pytest.mark.parametrize("call, error, match", [
    (lambda t: t.set_texts([True]), TypeError, "at least one of"),
    (lambda t: t.set_texts([0], units=None), TypeError, "at least one of"),
    (lambda t: t.set_texts([0], units=3), TypeError,
     "units must be a str .*not int"),
    (lambda t: t.set_texts([0], units="a\0b"), ValueError, "NUL"),
    (lambda t: t.set_texts([True, False], units="x"), IndexError,
     "one entry for each of the 4 tags"),
    (lambda t: t.set_texts([9], units="x"), IndexError, "out of range"),
    (lambda t: t.set_texts({0}, units="x"), TypeError, "has none"),
    (lambda t: t.set_texts([0], "x"), TypeError, ""),  # keywords only
])
def test_set_texts_refusals_change_nothing(plant, call, error, match):
    before = plant.to_records()
    with pytest.raises(error, match=match):
        call(plant)
    assert plant.to_records() == before


def test_assigning_to_a_mask_names_set_texts(plant):
    with pytest.raises(TypeError, match=r"use set_texts\(where"):
        plant[[True, False, True, False]] = ("a", "b", "c")


def test_no_message_sends_a_user_to_set_count():
    tags = make("a")
    with pytest.raises(ValueError) as error:
        tags[::2] = make("b", "c")
    assert "set_count" not in str(error.value)
    assert "append" in TagArray.set_count.__doc__
