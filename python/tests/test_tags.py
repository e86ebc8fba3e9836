"""Tags, tag arrays, views into their blocks and the sharing rules."""

import copy
import gc
import pickle

import pytest

from ruvo_tag import Tag, TagArray


def texts(tag):
    return (tag.model_name, tag.dcs_name, tag.units)


def make(*names):
    """An array of tags named `names`, with distinct DCS names and units."""
    return TagArray((n, n.upper() + ".PV", n + "/h") for n in names)


class TestTag:
    def test_defaults_texts_and_dump_line(self):
        tag = Tag()
        assert texts(tag) == ("", "Unknown", "Unknown")
        assert tag.dump() == "Name:\t\tDCS Name:\tUnknown\tUnits:\tUnknown\n"
        tag = Tag("feed.flow", units="m3/h")
        tag.dcs_name = "FIC-1001.PV"
        assert texts(tag) == ("feed.flow", "FIC-1001.PV", "m3/h")
        assert tag.dump() == ("Name:\tfeed.flow\tDCS Name:\tFIC-1001.PV"
                              "\tUnits:\tm3/h\n")
        assert tag.to_tuple() == texts(tag)

    def test_equality_repr_and_copies(self):
        tag = Tag("a'b", "\u00b0C", "x\ty")
        assert eval(repr(tag)) == tag  # noqa: S307 - our own repr
        assert tag != Tag("a'b", "\u00b0C", "x\tz")
        assert tag != ("a'b", "\u00b0C", "x\ty")
        with pytest.raises(TypeError):
            hash(tag)
        for duplicate in (copy.copy(tag), copy.deepcopy(tag),
                          pickle.loads(pickle.dumps(tag))):
            assert duplicate == tag
            duplicate.units = "changed"
            assert tag.units == "x\ty"

    @pytest.mark.parametrize("call, message", [
        (lambda: Tag(1), "^model_name must be a str, not int$"),
        (lambda: Tag(units=None), "^units must be a str, not NoneType$"),
        (lambda: Tag(b"bytes"), "^model_name must be a str, not bytes$"),
        (lambda: setattr(Tag(), "dcs_name", 5), "^dcs_name must be a str"),
        (lambda: setattr(make("a", "b")[1], "units", None),
         "^units of tag 1 must be a str, not NoneType$"),
    ])
    def test_wrong_types_raise_type_error_naming_the_field(self, call,
                                                           message):
        # Never pybind11's "incompatible function arguments".
        with pytest.raises(TypeError, match=message):
            call()

    def test_a_lone_surrogate_names_the_tag_and_field(self):
        tags = make("a", "b")
        with pytest.raises(UnicodeEncodeError,
                           match="lone surrogate in dcs_name of tag 1"):
            tags[1].dcs_name = "x\ud800"
        with pytest.raises(UnicodeEncodeError, match="in units of tag 0"):
            TagArray([("a", "b", "\udfff")])
        tags[0].units = "\udcb5"  # stands for the byte B5: kept
        assert tags[0].units == "\udcb5"

    def test_nul_raises_value_error_naming_the_field_and_index(self):
        with pytest.raises(ValueError, match="^model_name holds a NUL"):
            Tag("a\0b")
        tag = Tag()
        with pytest.raises(ValueError, match="^units holds a NUL"):
            tag.units = "\0"
        assert tag.units == "Unknown"
        tags = make("a", "b")
        with pytest.raises(ValueError, match="^dcs_name of tag 1 holds a NUL"):
            tags[1].dcs_name = "x\0"
        with pytest.raises(ValueError, match="^units of tag 1 holds a NUL"):
            tags[-1] = ("m", "d", "u\0")
        assert texts(tags[1]) == ("b", "B.PV", "b/h")  # nothing was set
        with pytest.raises(ValueError, match="^model_name of tag 2 holds"):
            TagArray([Tag(), Tag(), ("\0", "", "")])


class TestTagArray:
    def test_built_from_tags_tuples_lists_and_iterators(self):
        tags = TagArray([Tag("a", "b", "c"), ("d", "e", "f"), ["g", "h", "i"]])
        assert tags.to_records() == [("a", "b", "c"), ("d", "e", "f"),
                                     ("g", "h", "i")]
        assert TagArray(iter(tags)) == tags
        assert len(TagArray()) == 0
        assert TagArray().to_records() == []

    @pytest.mark.parametrize("items, error, message", [
        ("abc", TypeError, "not str"),
        (5, TypeError, ""),
        ([("a", "b", "c"), 7], TypeError, "^tag 1 must be a Tag"),
        ([("a", "b")], ValueError, "^tag 0 must have 3 texts"),
        ([("a", "b", "c", "d")], ValueError, "^tag 0 must have 3 texts"),
        ([("a", 2, "c")], TypeError, "^dcs_name of tag 0 must be a str"),
    ])
    def test_bad_items_are_refused(self, items, error, message):
        with pytest.raises(error, match=message):
            TagArray(items)

    def test_python_index_rules(self):
        tags = make("a", "b", "c")
        assert [tags[i].model_name for i in (0, 2, -1, -3)] == [
            "a", "c", "c", "a"]
        for index in (3, -4, 10**20):
            with pytest.raises(IndexError):
                tags[index]
            with pytest.raises(IndexError):
                tags[index] = Tag()
        with pytest.raises(IndexError):
            TagArray()[0]
        with pytest.raises(TypeError):
            tags["0"]
        assert [t.model_name for t in tags] == ["a", "b", "c"]

    def test_slices_are_copies(self):
        tags = make("a", "b", "c", "d")
        part = tags[::-2]
        assert [t.model_name for t in part] == ["d", "b"]
        part[0].model_name = "changed"
        assert tags[3].model_name == "d"
        assert not part.shares_with(tags)

    def test_a_view_changes_the_block_and_every_sharer(self):
        tags = make("a", "b")
        shared = tags.share()
        # Copies are independent, every one, as numpy's and pandas' are.
        flat, deep, deeper = copy.copy(tags), tags.copy(), copy.deepcopy(tags)
        view = tags[1]
        view.units = "kg"
        assert tags[1].units == shared[1].units == "kg"
        assert flat[1].units == deep[1].units == deeper[1].units == "b/h"
        assert tags.shares_with(shared)
        for other in (flat, deep, deeper):
            assert not tags.shares_with(other)
        assert not deep.shares_with(deeper)
        assert not TagArray().shares_with(TagArray())
        with pytest.raises(TypeError, match="takes a TagArray, not list"):
            tags.shares_with([])

    def test_assigning_an_index_changes_existing_views_of_it(self):
        tags = make("a", "b")
        first, other = tags[0], tags.share()[0]
        tags[0] = Tag("new", "NEW.PV", "t/h")
        assert texts(first) == texts(other) == ("new", "NEW.PV", "t/h")
        tags[-2] = ("x", "y", "z")
        assert texts(first) == ("x", "y", "z")
        tags[1] = first  # copies the texts, the tags stay two
        first.model_name = "only the first"
        assert tags[1].model_name == "x"

    def test_a_view_keeps_its_block_alive_and_stays_with_it(self):
        tags = make("a", "b")
        view, sharer = tags[0], tags.share()
        tags.set_count(1)
        assert texts(tags[0]) == ("", "Unknown", "Unknown")
        assert texts(view) == ("a", "A.PV", "a/h")  # the old block
        view.model_name = "kept"
        assert sharer[0].model_name == "kept"  # still the sharer's block
        del tags, sharer
        gc.collect()
        assert view.model_name == "kept"
        view.units = "still writable"
        assert view.dump().endswith("\tUnits:\tstill writable\n")

    def test_iteration_views_the_block_it_started_on(self):
        tags = make("a", "b", "c")
        seen = []
        for tag in tags:
            seen.append(tag)
            tags.set_count(0)  # the loop keeps the old block
        assert [t.model_name for t in seen] == ["a", "b", "c"]

    def test_set_count(self):
        tags = make("a")
        tags.set_count(3)
        assert tags.to_records() == [("", "Unknown", "Unknown")] * 3
        tags.set_count(0)
        assert len(tags) == 0
        with pytest.raises(ValueError, match="negative"):
            tags.set_count(-1)
        with pytest.raises(ValueError):
            tags.set_count(2**31)
        for wrong in (1.5, 2.0, "3", None):
            with pytest.raises(TypeError, match="takes an int count, not"):
                tags.set_count(wrong)

    def test_longest_texts_are_byte_lengths(self):
        tags = TagArray([("abc", "FIC-1001.PV", "\u00b0C"),
                         ("\u00e9\u00e9", "x", "m")])
        assert (tags.longest_model_name, tags.longest_dcs_name,
                tags.longest_units) == (4, 11, 3)
        empty = TagArray()
        assert (empty.longest_model_name, empty.longest_dcs_name,
                empty.longest_units) == (0, 0, 0)

    def test_dump_records_equality_and_pickle(self):
        tags = make("a", "b")
        assert tags.dump() == tags[0].dump() + tags[1].dump()
        assert TagArray().dump() == ""
        assert tags.to_records() == [texts(t) for t in tags]
        assert tags == make("a", "b") and tags != make("a", "c")
        assert tags != make("a")
        assert pickle.loads(pickle.dumps(tags)) == tags
        assert eval(repr(tags), {"TagArray": TagArray}) == tags  # noqa: S307
        assert "1000 tags" in repr(TagArray([Tag()] * 1000))
