"""TagArray.to_dataframe and from_dataframe, and life without pandas."""

import os
import subprocess
import sys

import pytest

from ruvo_tag import TagArray

pd = pytest.importorskip("pandas")

COLUMNS = ["model_name", "dcs_name", "units"]


def test_round_trip_through_a_dataframe(sample_tags):
    frame = sample_tags.to_dataframe()
    assert list(frame.columns) == COLUMNS
    assert list(frame.itertuples(index=False, name=None)) == \
        sample_tags.to_records()
    assert TagArray.from_dataframe(frame) == sample_tags
    assert list(TagArray().to_dataframe().columns) == COLUMNS
    assert len(TagArray.from_dataframe(pd.DataFrame(columns=COLUMNS))) == 0


def test_from_dataframe_takes_its_columns_by_name_in_row_order():
    frame = pd.DataFrame({"units": ["m3/h", "kg"], "extra": [1, 2],
                          "dcs_name": ["FIC-1", "FI-2"],
                          "model_name": ["a", "b"]}, index=[7, 3])
    assert TagArray.from_dataframe(frame).to_records() == [
        ("a", "FIC-1", "m3/h"), ("b", "FI-2", "kg")]


@pytest.mark.parametrize("tags", [TagArray(), TagArray([("a", "b", "c")])])
def test_the_columns_are_of_strings_with_or_without_tags(tags):
    frame = tags.to_dataframe()
    assert [str(t) for t in frame.dtypes] == ["object"] * 3
    # The .str accessor works on an empty result too.
    assert len(frame[frame["units"].str.startswith("c")]) == len(tags)
    assert list(frame.index) == list(range(len(tags)))


def test_equal_units_are_one_object_and_the_frame_is_its_own():
    tags = TagArray([("a", "A", "m3/h"), ("b", "B", "kg"), ("c", "C", "m3/h")])
    frame = tags.to_dataframe()
    assert frame["units"][0] is frame["units"][2]
    records = tags.to_records()
    assert records[0][2] is records[2][2] and records[1][2] == "kg"
    frame.loc[0, "units"] = "changed"
    assert tags[0].units == "m3/h"


def test_a_lists_tens_of_units_are_each_one_object_throughout():
    # Units as a plant list has them: dozens, interleaved in every order.
    units = [f"{prefix}{unit}" for prefix in ("", "k", "M", "m")
             for unit in ("Pa", "W", "g/s", "m3/h", "mol", "J/kg", "degC",
                          "%", "A", "V", "bar(g)", "Nm3/h")]
    tags = TagArray([(f"t{i}", f"T{i}", units[(i * 7 + i // 48) % 48])
                     for i in range(48 * 20)])
    frame = tags.to_dataframe()
    for made in (tags.to_records(), list(frame.itertuples(index=False))):
        assert len({id(record[2]) for record in made}) == len(units)


def test_a_repeated_column_is_refused_naming_it():
    frame = pd.DataFrame([["a", "b", "c", "d"]],
                         columns=["model_name", "units", "dcs_name", "units"])
    with pytest.raises(ValueError, match="the column units 2 times"):
        TagArray.from_dataframe(frame)


@pytest.mark.parametrize("frame, error, message", [
    (pd.DataFrame({"model_name": ["a"], "units": ["u"]}), ValueError,
     "missing: dcs_name"),
    (pd.DataFrame({"model_name": ["a", None], "dcs_name": ["d", "e"],
                   "units": ["u", "v"]}), TypeError,
     "^model_name of tag 1 must be a str"),
    (pd.DataFrame({"model_name": ["a"], "dcs_name": [float("nan")],
                   "units": ["u"]}), TypeError,
     "^dcs_name of tag 0 must be a str, not float .*keep_default_na=False"),
    (pd.DataFrame({"model_name": ["a"], "Model name": ["b"],
                   "dcs_name": ["d"], "units": ["u"]}), ValueError,
     r"the column model_name \(or Model name\) 2 times"),
    (pd.DataFrame({"model_name": ["a\0"], "dcs_name": ["d"],
                   "units": ["u"]}), ValueError, "NUL"),
    ([("a", "b", "c")], TypeError, "DataFrame"),
])
def test_bad_frames(frame, error, message):
    with pytest.raises(error, match=message):
        TagArray.from_dataframe(frame)


def test_the_frame_and_the_list_go_by_the_same_names(tmp_path):
    import ruvo_tag
    tags = TagArray([("feed.flow", "FIC-1001.PV", "m3/h"),
                     ("", "1001", "NA")])  # texts pandas would guess at
    # A frame's CSV, its index first, reads as a list.
    path = tmp_path / "frame.csv"
    tags.to_dataframe().to_csv(path)
    assert ruvo_tag.read_list(path) == tags
    tags.to_dataframe().to_csv(path, index=False, sep="\t")
    assert ruvo_tag.read_list(path, format="tsv") == tags
    # A list read by pandas, under the list's names, gives the tags back.
    listing = tmp_path / "list.csv"
    ruvo_tag.write_list(tags, listing)
    frame = pd.read_csv(listing, dtype=str, keep_default_na=False)
    assert list(frame.columns) == ["Model name", "DCS name", "Units"]
    assert TagArray.from_dataframe(frame) == tags
    plain = TagArray([("feed.flow", "FIC-1001.PV", "m3/h"),
                      ("top.temp", "TI-2.PV", "\u00b0C")])
    ruvo_tag.write_list(plain, listing)
    assert TagArray.from_dataframe(pd.read_csv(listing)) == plain


@pytest.mark.parametrize("absent", [["pandas"], ["pandas", "numpy"]])
def test_without_pandas_the_module_imports_and_says_what_is_missing(absent):
    script = (
        "import sys\n"
        f"for name in {absent!r}: sys.modules[name] = None\n"
        "import ruvo_tag\n"
        "tags = ruvo_tag.TagArray([('a', 'b', 'c'), ('d', 'e', 'f')])\n"
        "assert tags.select([0, 1])[0].model_name == 'd'\n"
        "assert tags[[True, False]][0].model_name == 'a'\n"
        "for call in (tags.to_dataframe,\n"
        "             lambda: ruvo_tag.TagArray.from_dataframe(None)):\n"
        "    try:\n"
        "        call()\n"
        "    except ImportError as error:\n"
        "        print(error)\n")
    result = subprocess.run([sys.executable, "-c", script], check=True,
                            capture_output=True, text=True, env=os.environ)
    lines = result.stdout.splitlines()
    assert len(lines) == 2
    assert all("needs pandas, which is not installed" in l for l in lines)
