"""ruvo_tag.diff and ruvo_tag.lint: the tool's changes and findings."""

import json
import os
import subprocess

import pytest

import ruvo_tag

HERE = os.path.dirname(os.path.abspath(__file__))
REVIEW = os.path.join(HERE, "..", "..", "tests", "tool", "data", "review")
LISTS = os.path.join(HERE, "..", "..", "tests", "tool", "data", "lists")
OLD = os.path.join(REVIEW, "old.csv")
NEW = os.path.join(REVIEW, "new.csv")
# An HMI's export: spare tags whose DCS name and units are "<No Value>",
# and two whose DCS name is "TBD".
HMI_OLD = os.path.join(REVIEW, "hmi_old.csv")
HMI_NEW = os.path.join(REVIEW, "hmi_new.csv")


# The tool's report names a field as its messages do; Python as the column
# of a frame of tags.
FRAME_FIELD = {"model name": "model_name", "DCS name": "dcs_name",
               "units": "units", None: None}


def tool_json(*args, status=1):
    tool = os.environ.get("RUVO_TAGTOOL")
    if not tool:
        pytest.skip("needs the tool (RUVO_TAGTOOL)")
    result = subprocess.run([tool, *args, "--format", "json"],
                            capture_output=True, check=False)
    assert result.returncode == status, result.stderr
    return json.loads(result.stdout)


def in_python_terms(report):
    """The changes of the tool's JSON report as Change named tuples (the
    field of a list's other column is that column's name in both)."""
    return [ruvo_tag.Change(*(FRAME_FIELD.get(c[name], c[name])
                              if name == "field" else c[name]
                              for name in ruvo_tag.Change._fields))
            for c in report["changes"]]


@pytest.mark.parametrize("key", ["model", "dcs"])
def test_diff_gives_the_tools_changes(key):
    report = tool_json("diff", "--key", key, OLD, NEW)
    changes = ruvo_tag.diff(OLD, NEW, key=key)
    assert [c._asdict() for c in changes] == [
        {name: FRAME_FIELD[c[name]] if name == "field" else c[name]
         for name in ruvo_tag.Change._fields}
        for c in report["changes"]]
    summary = changes.summary
    assert summary._asdict() == dict(
        old_tags=report["old"]["tags"], new_tags=report["new"]["tags"],
        **report["summary"])
    assert summary.old_tags == (summary.removed + summary.renamed +
                                summary.changed + summary.moved +
                                summary.unchanged)


def test_diff_of_tag_arrays_renames_and_repeats():
    old = ruvo_tag.TagArray([("pump", "P-1", "kW"), ("pump", "P-2", "kW"),
                             ("feed", "FI-1", "m3/h")])
    new = ruvo_tag.TagArray([("pump", "P-1", "kW"), ("pump", "P-2", "kW"),
                             ("feed.flow", "FI-1", "m3/h")])
    changes = ruvo_tag.diff(old, new)
    assert changes == [ruvo_tag.Change("renamed", "feed.flow", 2, 2,
                                       "model_name", "feed", "feed.flow")]
    assert changes.repeated_keys == [ruvo_tag.RepeatedKey("pump", 2, 2)]
    assert ruvo_tag.diff(old, old) == []


def test_diff_keeps_texts_that_are_not_utf8(sample_tags):
    changed = sample_tags.copy()
    changed[3] = ("caf\udce9.flow", "AREA42.FIC-1234.PV", "kg/h")
    (change,) = ruvo_tag.diff(sample_tags, changed)
    assert change.key == "caf\udce9.flow"
    assert change.old_text == "kg/h \udcb5"


@pytest.mark.parametrize("call, error", [
    (lambda: ruvo_tag.diff(ruvo_tag.TagArray(), ruvo_tag.TagArray(),
                           key="units"), ValueError),
    (lambda: ruvo_tag.diff([], ruvo_tag.TagArray()), TypeError),
    (lambda: ruvo_tag.diff("absent.tags", NEW), FileNotFoundError),
    (lambda: ruvo_tag.diff(os.path.join(LISTS, "unclosed.csv"), NEW),
     ValueError),
    (lambda: ruvo_tag.lint(ruvo_tag.TagArray(), ignore=["empty-unit"]),
     ValueError),
])
def test_refusals(call, error):
    with pytest.raises(error):
        call()


def test_lint_gives_the_tools_findings():
    path = os.path.join(LISTS, "lint.csv")
    report = tool_json("lint", path)
    findings = ruvo_tag.lint(path)
    fields = [("index" if name == "tag_index" else name)
              for name in ruvo_tag.Finding._fields]
    assert [tuple(f) for f in findings] == [
        tuple(FRAME_FIELD[f[name]] if name == "field" else f[name]
              for name in fields) for f in report["findings"]]
    kept = ruvo_tag.lint(path, ignore=["empty-units", "unknown-units"])
    assert {f.kind for f in kept} == {f.kind for f in findings} - {
        "empty-units", "unknown-units"}
    assert ruvo_tag.lint(ruvo_tag.TagArray([("a", "A", "kW")])) == []


def test_to_dataframe():
    pandas = pytest.importorskip("pandas")
    frame = ruvo_tag.diff(OLD, NEW).to_dataframe()
    assert list(frame.columns) == list(ruvo_tag.Change._fields)
    assert frame[frame.kind == "renamed"].new_text.tolist() == [
        "column.top.press"]
    empty = ruvo_tag.diff(ruvo_tag.TagArray(), ruvo_tag.TagArray())
    assert list(empty.to_dataframe().columns) == list(ruvo_tag.Change._fields)
    findings = ruvo_tag.lint(ruvo_tag.TagArray([("a", "", "")])).to_dataframe()
    assert isinstance(findings, pandas.DataFrame)
    assert findings.kind.tolist() == ["empty-dcs-name", "empty-units"]


# The placeholders given, each as the tool's --placeholder; whether "TBD"
# names something then.
@pytest.mark.parametrize("given, tbd_names", [
    ((), True),
    (["TBD"], False),
    ("tbd", False),  # a str alone is one text; letters in either case
    (("N.A.", "TbD"), False),
])
def test_placeholders_prove_no_rename_and_make_no_duplicate(given,
                                                            tbd_names):
    texts = [given] if isinstance(given, str) else list(given)
    flags = [f"--placeholder={t}" for t in texts]
    changes = ruvo_tag.diff(HMI_OLD, HMI_NEW, placeholders=given)
    assert changes == in_python_terms(
        tool_json("diff", HMI_OLD, HMI_NEW, *flags))
    renamed = [(c.old_text, c.new_text) for c in changes
               if c.kind == "renamed"]
    # spare.1 and alarm.horn share only "<No Value>": never a rename.
    assert renamed == ([("spare.2", "spare.5")] if tbd_names else [])
    assert changes.summary.renamed == len(renamed)

    # Any iterable of texts, taken once.
    findings = ruvo_tag.lint(HMI_OLD, placeholders=(t for t in texts))
    assert [f.message for f in findings] == [
        f["message"] for f in tool_json(
            "lint", HMI_OLD, *flags, status=1 if tbd_names else 0)[
                "findings"]]
    assert [(f.kind, f.text) for f in findings] == (
        [("duplicate-dcs-name", "TBD")] if tbd_names else [])


def test_placeholders_of_tag_arrays():
    spare = ruvo_tag.TagArray([("a", "<no value>", "n/a"),
                               ("b", "<NO VALUE>", "n/a"), ("c", "-", ""),
                               ("d", "-", ""), ("e", "x\udce9", "kW"),
                               ("f", "x\udce9", "kW")])
    assert [(f.kind, f.tag_index) for f in ruvo_tag.lint(
        spare, ignore=["empty-units"])] == [
            ("not-utf8", 4), ("duplicate-dcs-name", 5), ("not-utf8", 5)]
    # A placeholder that is not UTF-8 is given as the str that stands for
    # its bytes, as the tags' texts are.
    assert ruvo_tag.lint(spare, ignore=["empty-units", "not-utf8"],
                         placeholders=["x\udce9"]) == []
    repeated = ruvo_tag.TagArray([("tbd", "A", "kW"), ("tbd", "B", "kW"),
                                  ("pump", "C", "kW"), ("pump", "D", "kW")])
    assert [(f.kind, f.text) for f in ruvo_tag.lint(
        repeated, placeholders=["TBD"])] == [
            ("duplicate-model-name", "pump")]
    # Matched by the DCS name, a model name that is a placeholder proves no
    # rename either.
    old = ruvo_tag.TagArray([("Unknown", "P-1", "kW"), ("spare", "P-2", "kW")])
    new = ruvo_tag.TagArray([("Unknown", "P-1b", "kW"), ("spare", "P-2b", "kW")])
    assert [c.kind for c in ruvo_tag.diff(old, new, key="dcs")
            if c.kind == "renamed"] == ["renamed"]
    assert [c.kind for c in ruvo_tag.diff(old, new, key="dcs",
                                          placeholders=["SPARE"])
            if c.kind == "renamed"] == []


@pytest.mark.parametrize("given, error, words", [
    ([1], TypeError, "placeholders holds texts (str), not int"),
    ([b"TBD"], TypeError, "not bytes"),
    (None, TypeError, ""),
    (["a\0b"], ValueError, "placeholders holds a NUL character"),
    (["\ud800"], UnicodeEncodeError, "a lone surrogate in placeholders"),
])
def test_placeholders_refused(given, error, words):
    for call in (lambda: ruvo_tag.diff(ruvo_tag.TagArray(), ruvo_tag.TagArray(),
                                       placeholders=given),
                 lambda: ruvo_tag.lint(ruvo_tag.TagArray(),
                                       placeholders=given)):
        with pytest.raises(error) as raised:
            call()
        assert words in str(raised.value)


def test_all_columns_names_the_lists_columns(tmp_path):
    old = tmp_path / "old.csv"
    new = tmp_path / "new.csv"
    old.write_text("Model name,Description,DCS name,Units,Alarm\n"
                   "feed,Feed flow,FI-1,m3/h,HI\n"
                   "pump,Pump,P-1,kW,\n"
                   "valve,Valve,V-1,%,LO\n")
    # The columns in another order, one named in other case and spaces.
    new.write_text("Model name,DCS name,Units, alarm ,Description,Note\n"
                   "feed,FI-1,m3/h,HIHI,Feed flow,new\n"
                   "pump,P-1,kW,,Pump motor,\n"
                   "valve,V-1,bar,LO,Valve,\n")
    changes = ruvo_tag.diff(old, new, all_columns=True)
    assert [(c.key, c.field, c.old_text, c.new_text) for c in changes] == [
        ("feed", "alarm", "HI", "HIHI"),
        ("pump", "Description", "Pump", "Pump motor"),
        ("valve", "units", "%", "bar")]
    assert {c.kind for c in changes} == {"changed"}
    assert changes.summary.changed == 3
    report = tool_json("diff", "--all-columns", str(old), str(new))
    assert changes == in_python_terms(report)
    # Of the six columns named, five compared; "Note" is new's only (named
    # as the tool's note names it, in lower case).
    assert changes.columns[:2] == (5, 6)
    assert [n.lower() for n in changes.columns.not_shared] == ["note"]
    assert changes.columns[:2] == (report["columns"]["compared"],
                                   report["columns"]["total"])
    assert changes[1:].columns == changes.columns
    three = ruvo_tag.diff(old, new)
    assert [c.field for c in three] == ["units"]
    assert three.columns == ruvo_tag.ColumnsCompared(3, 6, [])
    assert three.columns[:2] == tuple(tool_json(
        "diff", str(old), str(new))["columns"][n] for n in ("compared",
                                                            "total"))
    # Nothing to say of TagArrays, nor of lists of the tag's columns alone.
    assert ruvo_tag.diff(OLD, NEW).columns == (0, 0, [])
    assert ruvo_tag.diff(ruvo_tag.TagArray(), ruvo_tag.TagArray()).columns == (
        0, 0, [])
    # The field of another column names it in a frame of the new list
    # read with pandas (its header's spaces stripped).
    pandas = pytest.importorskip("pandas")
    frame = pandas.read_csv(new, dtype=str, keep_default_na=False)
    frame.columns = [c.strip() for c in frame.columns]
    for c in changes[:2]:
        assert frame[c.field][c.new_index] == c.new_text


def test_all_columns_refused(tmp_path, sample_tags):
    archive = tmp_path / "x.tags"
    ruvo_tag.save(sample_tags, str(archive))
    for args, words in [
            ((sample_tags, NEW), "; old is a TagArray"),
            ((OLD, sample_tags), "; new is a TagArray"),
            ((archive, NEW), "x.tags is an archive")]:
        with pytest.raises(ValueError) as raised:
            ruvo_tag.diff(*args, all_columns=True)
        assert str(raised.value).startswith(
            "all_columns=True compares the columns of two lists; ")
        assert str(raised.value).endswith(words)
    with pytest.raises(TypeError, match="all_columns is True or False"):
        ruvo_tag.diff(OLD, NEW, all_columns="yes")
