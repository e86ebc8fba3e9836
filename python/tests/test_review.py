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


# The tool's report names a field as its messages do; Python as the column
# of a frame of tags.
FRAME_FIELD = {"model name": "model_name", "DCS name": "dcs_name",
               "units": "units", None: None}


def tool_json(*args):
    tool = os.environ.get("RUVO_TAGTOOL")
    if not tool:
        pytest.skip("needs the tool (RUVO_TAGTOOL)")
    result = subprocess.run([tool, *args, "--format", "json"],
                            capture_output=True, check=False)
    assert result.returncode == 1, result.stderr
    return json.loads(result.stdout)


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
