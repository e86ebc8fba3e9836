"""Archives stored by the first release (8-byte header) load to the tags
that release stored: those its own ruvo_tagtool dump printed, kept beside
the archives in tests/first_release/ (see make_fixtures.sh there)."""

import pathlib

import pytest

import ruvo_tag

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "tests" / \
    "first_release"
NAMES = ["empty", "texts", "many"]


def dumped_records(path):
    """The (model, DCS, units) of each line of a dump, as ruvo_tag's str."""
    records = []
    for line in path.read_bytes().splitlines():
        assert line.startswith(b"Name:\t")
        model, rest = line[len(b"Name:\t"):].split(b"\tDCS Name:\t")
        dcs, units = rest.split(b"\tUnits:\t")
        records.append(tuple(t.decode("utf-8", "surrogateescape")
                             for t in (model, dcs, units)))
    return records


@pytest.mark.parametrize("name", NAMES)
def test_loads_to_the_tags_the_first_release_stored(name):
    archive = FIXTURES / f"{name}.tags"
    assert archive.read_bytes()[:8] == b"RVTA\x01\x00\x00\x00"
    expected = dumped_records(FIXTURES / f"{name}.dump")
    assert ruvo_tag.load(archive).to_records() == expected
    assert ruvo_tag.load(str(archive)).to_records() == expected
    with open(archive, "rb") as file:
        assert ruvo_tag.load(file).to_records() == expected
    assert ruvo_tag.loads(archive.read_bytes()).to_records() == expected


def test_the_fixtures_hold_what_they_should():
    texts = dumped_records(FIXTURES / "texts.dump")
    assert len(dumped_records(FIXTURES / "many.dump")) == 300
    assert dumped_records(FIXTURES / "empty.dump") == []
    assert max(len(t.encode("utf-8", "surrogateescape"))
               for record in texts for t in record) == 1023
    assert ("caf\udce9.flow", "AREA42.FIC-1234.PV", "kg/h \udcb5") in texts
    assert ("conductivity", "AI-3001.PV", "\u00b5S/cm") in texts


def test_stored_again_with_todays_header(tmp_path):
    tags = ruvo_tag.load(FIXTURES / "texts.tags")
    data = ruvo_tag.dumps(tags)
    assert data[:9] == b"\x89RVTA\r\n\x1a\n"
    assert data[13:] == (FIXTURES / "texts.tags").read_bytes()[8:]
