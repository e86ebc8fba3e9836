"""Archives exchanged with the C++ library and with ruvo_tagtool."""

import os

import pytest

import ruvo_tag
from conftest import SAMPLE_BYTES, as_text, int_item, patched


def peer_store_args(records):
    return [text for record in records for text in record]


def test_python_and_cpp_store_the_same_bytes(tmp_path, peer, sample_tags):
    for records in (SAMPLE_BYTES, []):
        target = tmp_path / "cpp.tags"
        peer("store", os.fsencode(target), *peer_store_args(records))
        tags = ruvo_tag.TagArray(
            tuple(as_text(t) for t in r) for r in records)
        assert ruvo_tag.dumps(tags) == target.read_bytes()
        ruvo_tag.save(tags, tmp_path / "py.tags")
        assert (tmp_path / "py.tags").read_bytes() == target.read_bytes()


def test_cpp_and_the_tool_load_what_python_saved(tmp_path, peer, tagtool,
                                                 sample_tags):
    path = tmp_path / "py.tags"
    ruvo_tag.save(sample_tags, path)
    expected = sample_tags.dump().encode("utf-8", "surrogateescape")
    assert peer("dump", path).stdout == expected
    assert tagtool("dump", path).stdout == expected
    assert b"sound, 4 tags" in tagtool("check", path).stdout


def test_python_loads_what_cpp_and_the_tool_stored(tmp_path, peer, tagtool):
    stored = tmp_path / "cpp.tags"
    peer("store", stored, *peer_store_args(SAMPLE_BYTES))
    loaded = ruvo_tag.load(stored)
    assert [tuple(t.encode("utf-8", "surrogateescape") for t in record)
            for record in loaded.to_records()] == SAMPLE_BYTES
    assert loaded.dump().encode("utf-8", "surrogateescape") == \
        peer("dump", stored).stdout

    listing = tmp_path / "list.tsv"
    listing.write_bytes(b"Model name\tDCS name\tUnits\n"
                        b"feed.flow\tFIC-1001.PV\tm3/h\n"
                        b"column.top.temperature\tTI-2001.PV\t\xc2\xb0C\n")
    imported = tmp_path / "tool.tags"
    tagtool("import", listing, "-o", imported)
    assert ruvo_tag.load(imported).to_records() == [
        ("feed.flow", "FIC-1001.PV", "m3/h"),
        ("column.top.temperature", "TI-2001.PV", "\u00b0C")]


@pytest.mark.parametrize("damage", [
    lambda d: d[:3],
    lambda d: d[:20],
    lambda d: d[:-1],
    lambda d: patched(d, b"<StartTagArray>", b"<StartTagArraY>"),
    lambda d: patched(d, int_item(1) + int_item(1),
                      int_item(2) + int_item(1)),
    lambda d: patched(d, int_item(1) + int_item(1),
                      int_item(1) + int_item(-1)),
])
def test_the_reason_and_byte_are_the_tools(tmp_path, tagtool, damage):
    data = ruvo_tag.dumps(ruvo_tag.TagArray([("a", "b", "c")]))
    path = tmp_path / "damaged.tags"
    path.write_bytes(damage(data))
    with pytest.raises(ruvo_tag.ArchiveError) as caught:
        ruvo_tag.load(path)
    checked = tagtool("check", path, check=False)
    assert checked.returncode == 1
    assert checked.stderr.decode().rstrip().endswith(str(caught.value))
