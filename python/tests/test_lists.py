"""read_list and write_list: the tool's reader and writer, from Python."""

import io
import os
import pickle

import pytest

import ruvo_tag

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                    os.pardir, "tests", "tool", "data")
LISTS = os.path.join(DATA, "lists")

DCS = [("feed.temperature", "TI-101.PV", "\u00b0C"),
       ("feed.flow", "FI-102.PV", "m\u00b3/h"),
       ("feed.conductivity", "AI-103.PV", "\u00b5S/cm")]

# A list, read_list's options, and import's for the same.
READS = [
    ("minimal.csv", {}, []),
    ("tabs.tsv", {}, []),
    ("utf16le.txt", {}, []),
    ("cp1252.csv", {"encoding": "cp1252"}, ["--encoding", "cp1252"]),
    ("dcs_export.csv", {"columns": "Description,Tag,EngUnits"},
     ["--columns", "Description,Tag,EngUnits"]),
    ("dcs_export.csv", {"columns": ["description", 1, "C"]},
     ["--columns", "description,1,C"]),
    ("dcs_titled.csv", {"columns": ("B", "A", "EngUnits"), "skip_rows": 2},
     ["--columns", "B,A,EngUnits", "--skip-rows", "2"]),
    ("excel_sep.csv", {"encoding": "cp1252", "columns": "2,1,3"},
     ["--encoding", "cp1252", "--columns", "2,1,3"]),
    ("dcs_export.csv", {"columns": ("Tag", "Description", None)},
     ["--columns", "Tag,Description,-"]),
    ("dcs_export.csv", {"columns": "Tag,-,EngUnits"},
     ["--columns", "Tag,-,EngUnits"]),
    ("pipes.txt", {"delimiter": "|"}, ["--delimiter", "|"]),
    ("signature_like.tsv", {"header": False}, ["--no-header"]),
    ("minimal.csv", {"format": "tsv"}, ["--format", "tsv"]),
    ("spaces_lines.tsv", {}, []),
]


@pytest.mark.parametrize("name, options, args", READS)
def test_the_tags_import_gives(tmp_path, tagtool, name, options, args):
    path = os.path.join(LISTS, name)
    stored = tmp_path / "tool.tags"
    tagtool("import", path, *args, "-o", stored)
    expected = ruvo_tag.load(stored)
    assert ruvo_tag.read_list(path, **options) == expected
    with open(path, "rb") as file:  # the name still says CSV or not
        assert ruvo_tag.read_list(file, **options) == expected


def test_a_file_object_without_a_name_is_read_as_tab_separated_unless_said():
    data = b"Model name;DCS name;Units\nfeed.flow;FI-102.PV;m3/h\n"
    assert ruvo_tag.read_list(io.BytesIO(data)).to_records() == [
        ("feed.flow", "FI-102.PV", "m3/h")]
    assert ruvo_tag.read_list(io.BytesIO(b"a,b,c\n"), format="csv",
                              header=False).to_records() == [("a", "b", "c")]


# A refused list, the options, and where the fault is.
REFUSALS = [
    ("extra_cell.csv", {}, 3, 4),
    ("dcs_export.csv", {}, 1, None),
    ("unclosed.csv", {}, 3, 2),
    ("nul_quoted.csv", {}, 2, 2),
    ("cp1252.csv", {}, 5, None),
    ("dcs_titled.csv", {"columns": "Description,Tag,EngUnits"}, 1, None),
]


@pytest.mark.parametrize("name, options, line, column", REFUSALS)
def test_a_refusal_is_the_tools_with_its_place(tagtool, name, options, line,
                                               column):
    path = os.path.join(LISTS, name)
    args = [a for key, value in options.items()
            for a in ("--" + key, value)]
    refused = tagtool("import", path, *args, "-o", os.devnull, check=False)
    assert refused.returncode == 1
    with pytest.raises(ruvo_tag.ListError) as caught:
        ruvo_tag.read_list(path, **options)
    error = caught.value
    assert isinstance(error, ValueError)
    assert "ruvo_tagtool: " + str(error) + "\n" == refused.stderr.decode()
    assert (error.filename, error.line, error.column) == (path, line, column)
    again = pickle.loads(pickle.dumps(error))
    assert (str(again), again.filename, again.line, again.column) == \
        (str(error), path, line, column)


def test_a_refusal_from_a_file_object_has_no_filename():
    with pytest.raises(ruvo_tag.ListError) as caught:
        ruvo_tag.read_list(io.BytesIO(b"Tag\tDescription\n"))
    assert caught.value.filename is None
    assert str(caught.value).startswith("list: line 1: the first row is no "
                                        "header")


@pytest.mark.parametrize("options, error", [
    ({"delimiter": "x"}, "^delimiter \"x\" is not one of"),
    ({"columns": "A,B"}, "^columns \"A,B\" is not MODEL,DCS,UNITS"),
    ({"columns": ["A", "B"]}, "names three columns"),
    ({"columns": "Tag,2,3", "header": False},
     "^columns \"Tag\" is a header name, but header=False says"),
    ({"encoding": "ebcdic"}, "^encoding \"ebcdic\" is not one of"),
    ({"format": "xls"}, "^format \"xls\" is not one of csv, tsv$"),
    ({"skip_rows": -1}, "skip_rows is 0 or more"),
])
def test_bad_options_are_value_errors(options, error):
    with pytest.raises(ValueError, match=error) as caught:
        ruvo_tag.read_list(os.path.join(DATA, "tiny.tsv"), **options)
    assert not isinstance(caught.value, ruvo_tag.ListError)


def test_a_text_file_object_is_refused():
    with pytest.raises(TypeError, match="binary"):
        ruvo_tag.read_list(io.StringIO("Model name\tDCS name\tUnits\n"))


# write_list's options, and export's for the same.
WRITES = [
    ({}, []),
    ({"format": "tsv"}, ["--format", "tsv"]),
    ({"bom": True}, ["--bom"]),
    ({"delimiter": ";"}, ["--delimiter", ";"]),
    ({"encoding": "cp1252"}, ["--encoding", "cp1252"]),
    ({"encoding": "utf-16le", "format": "tsv"},
     ["--encoding", "utf-16le", "--format", "tsv"]),
    ({"encoding": "latin1", "delimiter": "|"},
     ["--encoding", "latin1", "--delimiter", "|"]),
]


@pytest.mark.parametrize("options, args", WRITES)
def test_the_bytes_export_writes(tmp_path, tagtool, options, args):
    tags = ruvo_tag.TagArray(DCS + [(" ", "  ", "\t"), ("a,b", 'q"', "")])
    ruvo_tag.save(tags, tmp_path / "tags.tags")
    expected = tagtool("export", tmp_path / "tags.tags", *args,
                       "-o", "-").stdout
    out = io.BytesIO()
    ruvo_tag.write_list(tags, out, **options)
    assert out.getvalue() == expected
    suffix = ".tsv" if options.get("format") == "tsv" else ".csv"
    path = tmp_path / ("list" + suffix)
    ruvo_tag.write_list(tags, path, **options)
    assert path.read_bytes() == expected
    read_options = {k: v for k, v in options.items()
                    if k in ("encoding", "delimiter")}
    assert ruvo_tag.read_list(path, **read_options) == tags


@pytest.mark.parametrize("tags, encoding, error", [
    ([("ok", "x", "y"), ("\u03a9", "x", "y")], "cp1252",
     "index 1: the model name holds \"\u03a9\", which Windows-1252 cannot "
     "hold"),
    ([("ok", "x", "\u20ac")], "latin1",
     "index 0: the units hold \"\u20ac\", which ISO-8859-1 cannot hold"),
    ([("caf\udce9", "x", "y")], "utf-8",
     "index 0: the model name holds byte E9, which is not UTF-8"),
])
def test_a_text_the_list_cannot_hold_writes_nothing(tmp_path, tags, encoding,
                                                    error):
    path = tmp_path / "list.csv"
    path.write_bytes(b"kept")
    with pytest.raises(ruvo_tag.ListError, match=error):
        ruvo_tag.write_list(ruvo_tag.TagArray(tags), path, encoding=encoding)
    assert path.read_bytes() == b"kept"
    out = io.BytesIO()
    with pytest.raises(ruvo_tag.ListError):
        ruvo_tag.write_list(ruvo_tag.TagArray(tags), out, encoding=encoding)
    assert out.getvalue() == b""


def test_write_options_a_list_cannot_have_are_value_errors():
    with pytest.raises(ValueError, match="^bom writes a UTF-8"):
        ruvo_tag.write_list(ruvo_tag.TagArray(DCS), io.BytesIO(),
                            encoding="cp1252", bom=True)
    with pytest.raises(TypeError, match="writes a TagArray"):
        ruvo_tag.write_list(DCS, io.BytesIO())


def test_mypy_checks_callers_of_the_list_functions(tmp_path):
    pytest.importorskip("mypy")
    import subprocess
    import sys
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))

    def mypy(name, text):
        (tmp_path / name).write_text(text)
        return subprocess.run(
            [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir",
             os.devnull, name], cwd=tmp_path, env=env, capture_output=True,
            text=True)

    good = mypy("good.py",
                "import io, ruvo_tag\n"
                "tags: ruvo_tag.TagArray = ruvo_tag.read_list(\n"
                "    'a.csv', columns=['Tag', 2, 'C'], skip_rows=1)\n"
                "ruvo_tag.write_list(tags, io.BytesIO(), encoding='cp1252')\n"
                "try:\n"
                "    ruvo_tag.read_list(io.BytesIO(b''), header=False)\n"
                "except ruvo_tag.ListError as error:\n"
                "    line: int | None = error.line\n")
    assert good.returncode == 0, good.stdout
    bad = mypy("bad.py",
               "import ruvo_tag\n"
               "ruvo_tag.read_list('a.csv', skip_rows='1')\n"
               "ruvo_tag.write_list([('a', 'b', 'c')], 'a.csv')\n"
               "n: int = ruvo_tag.ListError('m').filename\n")
    assert bad.stdout.count("error:") == 3, bad.stdout
