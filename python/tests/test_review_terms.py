"""diff, lint and merge in Python's terms: read_list's options, the errors
load and read_list raise, frames' names, and displays that stay small."""

import json
import os
import subprocess

import pytest

import ruvo_tag

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "tests", "tool", "data")
REVIEW = os.path.join(DATA, "review")
LISTS = os.path.join(DATA, "lists")
DCS = os.path.join(LISTS, "dcs_export.csv")
DCS_COLUMNS = "Description,Tag,EngUnits"


@pytest.fixture
def dcs_lists(tmp_path):
    """The DCS export, and a copy with the first tag's units changed."""
    old = open(DCS, "rb").read()
    first = old.splitlines()[1]
    unit = first.split(b",")[2]
    changed = tmp_path / "dcs_new.csv"
    changed.write_bytes(old.replace(first, first.replace(unit, b"K"), 1))
    return DCS, str(changed)


def test_diff_lint_and_merge_take_the_list_options(tmp_path, tagtool,
                                                   dcs_lists):
    old, new = dcs_lists
    changes = ruvo_tag.diff(old, new, columns=DCS_COLUMNS)
    assert [(c.kind, c.field, c.new_text) for c in changes] == [
        ("changed", "units", "K")]
    assert ruvo_tag.diff(old, new, key="dcs", columns=DCS_COLUMNS)[0].key == \
        ruvo_tag.read_list(old, columns=DCS_COLUMNS)[0].dcs_name
    assert ruvo_tag.lint(old, columns=("Description", "Tag", "EngUnits")) == \
        ruvo_tag.lint(ruvo_tag.read_list(old, columns=DCS_COLUMNS))
    merged = ruvo_tag.merge(old, old, new, columns=DCS_COLUMNS)
    assert merged.clean and merged.conflicts == []
    assert merged.tags == ruvo_tag.read_list(new, columns=DCS_COLUMNS)
    # The same options read the same as the tool's.
    titled = os.path.join(LISTS, "dcs_titled.csv")
    tool = tagtool("lint", titled, "--columns", "B,A,EngUnits",
                   "--skip-rows", "2", "--format", "json", check=False)
    found = ruvo_tag.lint(titled, columns="B,A,EngUnits", skip_rows=2)
    assert [f.message for f in found] == [
        f["message"] for f in json.loads(tool.stdout)["findings"]]
    assert found == ruvo_tag.lint(ruvo_tag.read_list(
        titled, columns="B,A,EngUnits", skip_rows=2))


def test_merge_gives_the_tools_merge(tmp_path, tagtool):
    paths = [os.path.join(REVIEW, n) for n in ("base.csv", "ours.csv",
                                               "theirs.csv")]
    out = tmp_path / "merged.tags"
    tagtool("merge", *paths, "-o", out)
    result = ruvo_tag.merge(*paths)
    assert result.clean
    assert result.tags == ruvo_tag.read_list(os.path.join(REVIEW,
                                                          "merged.csv"))
    ours_tags = tmp_path / "ours.tags"
    ruvo_tag.save(ruvo_tag.read_list(paths[1]), ours_tags)
    tagtool("merge", paths[0], ours_tags, paths[2], "-o", out)
    assert ruvo_tag.merge(paths[0], ours_tags, paths[2]).tags == \
        ruvo_tag.load(out)
    clash = ruvo_tag.merge(paths[0], paths[1],
                           os.path.join(REVIEW, "clash.csv"))
    tool = tagtool("merge", paths[0], paths[1],
                   os.path.join(REVIEW, "clash.csv"), "-o", out, check=False)
    assert tool.returncode == 1
    assert not clash.clean
    assert [line for line in tool.stderr.decode().splitlines()
            if line.startswith("conflict")] == clash.conflicts


def test_merge_of_tag_arrays():
    base = ruvo_tag.TagArray([("a", "A", "u"), ("b", "B", "u")])
    ours = ruvo_tag.TagArray([("a", "A", "kW"), ("b", "B", "u")])
    theirs = ruvo_tag.TagArray([("a", "A", "u"), ("b", "B2", "u")])
    result = ruvo_tag.merge(base, ours, theirs)
    assert result.tags.to_records() == [("a", "A", "kW"), ("b", "B2", "u")]
    both = ruvo_tag.TagArray([("a", "A", "MW"), ("b", "B2", "u")])
    clash = ruvo_tag.merge(base, ours, both)
    assert clash.conflicts[0].startswith("conflict: key \"a\"")
    # Every clean change is merged; ours' text stands at the conflict,
    # unless favor settles it for one side (still listed).
    assert clash.tags.to_records() == [("a", "A", "kW"), ("b", "B2", "u")]
    for side, units in (("ours", "kW"), ("theirs", "MW")):
        settled = ruvo_tag.merge(base, ours, both, favor=side)
        assert settled.tags.to_records() == [("a", "A", units),
                                             ("b", "B2", "u")]
        assert settled.conflicts == clash.conflicts
    with pytest.raises(ValueError, match="favor is"):
        ruvo_tag.merge(base, ours, both, favor="mine")
    with pytest.raises(TypeError, match="favor is"):
        ruvo_tag.merge(base, ours, both, favor=1)
    with pytest.raises(ValueError, match="key must be"):
        ruvo_tag.merge(base, ours, theirs, key="units")
    with pytest.raises(TypeError):
        ruvo_tag.merge(base, ours, [])


def damaged_archive(tmp_path):
    data = ruvo_tag.dumps(ruvo_tag.TagArray([("a", "A", "u")]))
    path = tmp_path / "damaged.tags"
    path.write_bytes(data[:-3])
    return path, len(data) - 3


@pytest.mark.parametrize("review", [
    lambda p: ruvo_tag.diff(p, ruvo_tag.TagArray()),
    lambda p: ruvo_tag.diff(ruvo_tag.TagArray(), p),
    lambda p: ruvo_tag.lint(p),
    lambda p: ruvo_tag.merge(ruvo_tag.TagArray(), ruvo_tag.TagArray(), p),
])
def test_files_refused_as_load_and_read_list_refuse_them(tmp_path, review):
    archive, size = damaged_archive(tmp_path)
    with pytest.raises(ruvo_tag.ArchiveError) as caught:
        review(archive)
    assert caught.value.filename == str(archive)
    assert 0 < caught.value.offset <= size
    with pytest.raises(ruvo_tag.ArchiveError) as loaded:
        ruvo_tag.load(archive)
    assert (str(caught.value), caught.value.offset) == (
        str(loaded.value), loaded.value.offset)
    bad_list = os.path.join(LISTS, "unclosed.csv")
    with pytest.raises(ruvo_tag.ListError) as caught:
        review(bad_list)
    assert (caught.value.filename, caught.value.line) == (bad_list, 3)
    assert isinstance(caught.value.filename, str)


@pytest.mark.parametrize("call, words", [
    (lambda: ruvo_tag.lint(DCS),
     ['give columns="MODEL,DCS,UNITS"', "or header=False"]),
    (lambda: ruvo_tag.diff(os.path.join(LISTS, "cp1252.csv"),
                           ruvo_tag.TagArray()), ['give encoding="cp1252"']),
    (lambda: ruvo_tag.read_list(os.path.join(LISTS, "dcs_titled.csv"),
                                columns=DCS_COLUMNS), ["skip_rows=2"]),
    (lambda: ruvo_tag.lint(DCS, delimiter="x"), ['delimiter="x" is not']),
    (lambda: ruvo_tag.diff(DCS, DCS, columns="Tag,2", header=False),
     ['columns="Tag,2" is not']),
    (lambda: ruvo_tag.lint(DCS, columns="Tag,2,3", header=False),
     ['columns="Tag" is a header name, but header=False says']),
    (lambda: ruvo_tag.lint(ruvo_tag.TagArray(), ignore="empty-unit"),
     ["unknown finding kind \"empty-unit\"", "ruvo_tag.LINT_KINDS"]),
])
def test_errors_name_the_keyword_arguments_not_the_tools_flags(call, words):
    with pytest.raises(ValueError) as caught:
        call()
    message = str(caught.value)
    for word in words:
        assert word in message
    assert "--" not in message and "ruvo_tagtool" not in message


def test_lists_and_archives_given_to_the_wrong_function(tmp_path):
    tags = ruvo_tag.TagArray([("a", "A", "u")])
    archive = tmp_path / "plant.tags"
    ruvo_tag.save(tags, archive)
    with pytest.raises(ruvo_tag.ListError,
                       match=r"is a tag archive, not a list: "
                       r"ruvo_tag.load\(\) reads it"):
        ruvo_tag.read_list(archive)
    with pytest.raises(ruvo_tag.ListError, match="load"):
        ruvo_tag.read_list(open(archive, "rb"))
    for listing in (os.path.join(LISTS, "minimal.csv"),
                    os.path.join(LISTS, "sheet.xlsx")):
        with pytest.raises(ruvo_tag.ArchiveError,
                           match=r"at byte 0; if it is a tag list .*"
                           r"ruvo_tag.read_list\(\) reads it"):
            ruvo_tag.load(listing)


def test_fields_are_a_frames_columns_and_kinds_take_either_dash():
    pd = pytest.importorskip("pandas")
    old = ruvo_tag.TagArray([("a", "A", "u"), ("b", "", "")])
    new = ruvo_tag.TagArray([("a", "A2", "u"), ("b", "", "")])
    frame = new.to_dataframe()
    for change in ruvo_tag.diff(old, new):
        assert frame[change.field][change.new_index] == change.new_text
    for finding in ruvo_tag.lint(new):
        assert frame[finding.field][finding.tag_index] == finding.text
    assert isinstance(frame, pd.DataFrame)
    kinds = {f.kind for f in ruvo_tag.lint(os.path.join(LISTS, "lint.csv"))}
    assert kinds <= set(ruvo_tag.LINT_KINDS)
    assert "empty-units" in ruvo_tag.LINT_KINDS
    for kind in ruvo_tag.LINT_KINDS:
        assert ruvo_tag.lint(new, ignore=[kind.replace("-", "_")]) == \
            ruvo_tag.lint(new, ignore=[kind])
    assert ruvo_tag.lint(new, ignore=["empty_dcs_name", "empty-units"]) == []


def big_diff(count):
    old = ruvo_tag.TagArray((f"t{i}", f"D{i}", "u") for i in range(count))
    new = ruvo_tag.TagArray((f"t{i}", f"D{i}", "<v>") for i in range(count))
    return ruvo_tag.diff(old, new)


def test_changes_and_findings_show_their_first_rows():
    changes = big_diff(2000)
    shown = repr(changes)
    assert len(shown) < 3000
    assert shown.startswith("Changes([Change(kind='changed'")
    assert shown.endswith("...])  # 2000 rows, 10 shown")
    small = changes[:2]
    assert repr(small) == "Changes(" + repr(list(small)) + ")"
    html = changes._repr_html_()
    assert html.count("<tr>") == 11 and "2000 rows, 10 shown" in html
    assert "&lt;v&gt;" in html and "<v>" not in html
    findings = ruvo_tag.lint(ruvo_tag.TagArray([("", "", "")] * 50))
    assert repr(findings).endswith("# 150 rows, 10 shown")
    assert "<td>empty-units</td>" in findings._repr_html_()


def test_slices_keep_their_type_and_summary():
    changes = big_diff(20)
    part = changes[5:8]
    assert type(part) is ruvo_tag.Changes and len(part) == 3
    assert part.summary == changes.summary
    assert part == list(changes)[5:8]
    assert isinstance(changes[3], ruvo_tag.Change)
    findings = ruvo_tag.lint(ruvo_tag.TagArray([("", "", "")] * 3))
    assert type(findings[::2]) is ruvo_tag.Findings


def test_to_dataframe_has_nullable_integer_indices():
    pd = pytest.importorskip("pandas")
    old = ruvo_tag.TagArray([("a", "A", "u"), ("gone", "G", "u")])
    new = ruvo_tag.TagArray([("a", "A", "v"), ("new", "N", "u")])
    frame = ruvo_tag.diff(old, new).to_dataframe()
    for column in ("old_index", "new_index"):
        assert str(frame[column].dtype) == "Int64"
    removed = frame[frame.kind == "removed"].iloc[0]
    assert removed.old_index == 1 and removed.new_index is pd.NA
    assert removed.new_text is None
    findings = ruvo_tag.lint(ruvo_tag.TagArray([("a", "A", "u")] * 2))
    frame = findings.to_dataframe()
    assert str(frame.tag_index.dtype) == str(frame.first_index.dtype) == "Int64"
    empty = ruvo_tag.diff(old, old).to_dataframe()
    assert list(empty.columns) == list(ruvo_tag.Change._fields)
    assert str(empty.old_index.dtype) == "Int64"


def test_a_tag_array_in_a_notebook():
    tags = ruvo_tag.TagArray([("<b>", "a&b", "caf\udce9")] * 12)
    html = tags._repr_html_()
    assert html.count("<tr>") == 11
    assert "<td>&lt;b&gt;</td><td>a&amp;b</td><td>caf\\xe9</td>" in html
    assert html.endswith("<p>TagArray of 12 tags, 10 shown</p>")
    assert ruvo_tag.TagArray()._repr_html_().endswith("TagArray of 0 tags</p>")


def test_big_repr_stays_small_in_a_subprocess():
    # 200,000 changes once printed 35 MB.
    script = ("import ruvo_tag\n"
              "a = ruvo_tag.TagArray(('t%d' % i, 'D', 'u') "
              "for i in range(200000))\n"
              "b = ruvo_tag.TagArray(('t%d' % i, 'D', 'v') "
              "for i in range(200000))\n"
              "print(ruvo_tag.diff(a, b))\n")
    done = subprocess.run([os.sys.executable, "-c", script],
                          capture_output=True, env=os.environ)
    assert done.returncode == 0, done.stderr
    assert len(done.stdout) < 3000


def test_every_finding_kind_is_listed_and_ignored_by_either_name():
    # A tag map with a finding of every kind.
    tags = ruvo_tag.TagArray([
        ("", "A", "kW"), ("p", "B ", "k\x01W"), ("p", "B ", "Unknown"),
        ("q\u200b", "caf\udce9", ""), ("r", "", "u"), ("s", "Unknown", "u")])
    findings = ruvo_tag.lint(tags)
    assert sorted({f.kind for f in findings}) == sorted(ruvo_tag.LINT_KINDS)
    assert len(set(ruvo_tag.LINT_KINDS)) == len(ruvo_tag.LINT_KINDS)
    (invisible,) = [f for f in findings if f.kind == "invisible-character"]
    assert (invisible.tag_index, invisible.field, invisible.text) == (
        3, "model_name", "q\u200b")
    for kind in ruvo_tag.LINT_KINDS:
        rest = [f for f in findings if f.kind != kind]
        assert ruvo_tag.lint(tags, ignore=[kind]) == rest, kind
        assert ruvo_tag.lint(tags, ignore=kind.replace("-", "_")) == rest
    assert ruvo_tag.lint(tags, ignore=ruvo_tag.LINT_KINDS) == []
