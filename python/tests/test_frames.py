"""read_records and read_frame: a file's tags with no TagArray in between."""

import io
import os

import pytest

import ruvo_tag
from conftest import int_item, patched
from ruvo_tag import ArchiveError, Tag, TagArray

READERS = [ruvo_tag.read_records, ruvo_tag.read_frame]


def many(count):
    return TagArray((f"unit{i}.flow", f"FIC-{i}.PV", ("m3/h", "kg", "°C")[i % 3])
                    for i in range(count))


def same_as_load(reader, result, tags):
    """Whether `result` of `reader` is what load() and the matching method
    give for `tags`."""
    if reader is ruvo_tag.read_records:
        return type(result) is list and result == tags.to_records()
    pd = pytest.importorskip("pandas")
    pd.testing.assert_frame_equal(result, tags.to_dataframe())
    return [str(t) for t in result.dtypes] == ["object"] * 3


@pytest.fixture(params=READERS, ids=lambda r: r.__name__)
def reader(request):
    if request.param is ruvo_tag.read_frame:
        pytest.importorskip("pandas")
    return request.param


@pytest.mark.parametrize("tags", [
    TagArray(), TagArray([Tag()]), None, many(70_000)],
    ids=["empty", "default", "sample", "past the trusted count"])
def test_what_load_gives(reader, tags, sample_tags, tmp_path):
    tags = sample_tags if tags is None else tags
    path = tmp_path / "tags.tags"
    ruvo_tag.save(tags, path)
    for source in (path, str(path), os.fsencode(path)):
        assert same_as_load(reader, reader(source), tags)
    with open(path, "rb") as file:
        assert same_as_load(reader, reader(file), tags)


def test_equal_units_are_one_str(tmp_path):
    path = tmp_path / "tags.tags"
    ruvo_tag.save(many(6), path)
    records = ruvo_tag.read_records(path)
    assert records[0][2] is records[3][2]
    frame = ruvo_tag.read_frame(path) if _has_pandas() else None
    if frame is not None:
        assert frame["units"][1] is frame["units"][4]


def _has_pandas():
    try:
        import pandas  # noqa: F401
    except ImportError:
        return False
    return True


def _damaged():
    data = ruvo_tag.dumps(TagArray([("feed.flow", "FIC", "m3/h"), Tag()]))
    cases = [data[:k] for k in range(len(data))]  # cut at every byte
    cases += [
        b"RVTA" + data[4:],
        patched(data, b"<StartTagArray>", b"<StartTagArrax>"),
        patched(data, b"S\x0f\x00\x00\x00<StartTagArray>",
                int_item(1) * 4),
        patched(data, b"<StartTagArray>" + int_item(1),
                b"<StartTagArray>" + int_item(2)),
        patched(data, int_item(1) + int_item(2), int_item(1) + int_item(-3)),
        # A count that the data does not back: refused without taking the
        # memory it claims.
        patched(data, int_item(1) + int_item(2),
                int_item(1) + int_item(1 << 30)),
        patched(data, b"<EndTagArray>", b"<EndTagArrax>"),
        patched(data, b"S\x0d\x00\x00\x00<EndTagArray>", int_item(7)),
        patched(data, b"feed.flow", b"feed\0flow"),
        patched(data, b"S\x03\x00\x00\x00FIC", b"S\x00\x04\x00\x00FIC"),
        patched(data, b"S\x03\x00\x00\x00FIC", b"X\x03\x00\x00\x00FIC"),
    ]
    return cases


@pytest.mark.parametrize("damaged", _damaged())
def test_the_errors_of_load_with_their_offsets(reader, damaged, tmp_path):
    with pytest.raises(ArchiveError) as expected:
        ruvo_tag.load(io.BytesIO(damaged))
    with pytest.raises(ArchiveError) as caught:
        reader(io.BytesIO(damaged))
    assert (str(caught.value), caught.value.offset) == \
        (str(expected.value), expected.value.offset)
    path = tmp_path / "damaged.tags"
    path.write_bytes(damaged)
    with pytest.raises(ArchiveError) as caught:
        reader(path)
    assert caught.value.offset == expected.value.offset
    assert caught.value.filename == str(path)


def test_a_text_longer_than_a_load_reads_is_refused_as_load_refuses_it(
        reader):
    data = ruvo_tag.dumps(TagArray([("m" * 1023, "FIC", "m3/h")]))
    longer = patched(data, b"S\xff\x03\x00\x00" + b"m" * 1023,
                     b"S\x00\x04\x00\x00" + b"m" * 1024)
    with pytest.raises(ArchiveError) as expected:
        ruvo_tag.load(io.BytesIO(longer))
    with pytest.raises(ArchiveError) as caught:
        reader(io.BytesIO(longer))
    assert str(caught.value) == str(expected.value)
    assert "does not fit" in str(caught.value)
    assert same_as_load(reader, reader(io.BytesIO(data)), ruvo_tag.loads(data))


class Chunks:
    """A binary file object giving at most `most` bytes a read()."""

    def __init__(self, data, most, fail_after=None):
        self.stream, self.most, self.fail_after = io.BytesIO(data), most, \
            fail_after

    def read(self, size=-1):
        if self.fail_after is not None and \
                self.stream.tell() >= self.fail_after:
            raise OSError(5, "Input/output error")
        return self.stream.read(min(size, self.most) if size >= 0
                                else self.most)


def test_a_file_object_is_read_from_its_position_and_left_past_the_array(
        reader, sample_tags):
    file = io.BytesIO(b"xyz" + ruvo_tag.dumps(sample_tags) + b"after")
    file.read(3)
    assert same_as_load(reader, reader(file), sample_tags)
    assert file.read() == b"after"


@pytest.mark.parametrize("most", [1, 4099])
def test_short_reads_join_up(reader, most):
    tags = many(20 if most == 1 else 3000)
    assert same_as_load(reader, reader(Chunks(ruvo_tag.dumps(tags), most)),
                        tags)


def test_a_pipe_that_cannot_seek(reader, sample_tags):
    read, write = os.pipe()
    with open(write, "wb") as sink:
        sink.write(ruvo_tag.dumps(sample_tags))
    with open(read, "rb", buffering=0) as pipe:
        assert same_as_load(reader, reader(pipe), sample_tags)


def test_the_files_own_error_comes_first(reader):
    data = ruvo_tag.dumps(many(70_000))
    with pytest.raises(OSError) as caught:
        reader(Chunks(data, 1 << 16, fail_after=len(data) // 2))
    assert not isinstance(caught.value, ArchiveError)
    assert caught.value.errno == 5


@pytest.mark.parametrize("source, message", [
    (3, "reads a path or a binary file object, not int"),
    (io.StringIO("text"), "binary mode"),
])
def test_wrong_sources_raise_type_error(reader, source, message):
    with pytest.raises(TypeError, match=message):
        reader(source)


@pytest.mark.parametrize("give, error, message", [
    (lambda b: b.decode(), TypeError, "needs a file opened in binary mode; "
     "its read\\(\\) gave str"),
    (lambda b: None, BlockingIOError, "cannot read a non-blocking file"),
])
def test_a_read_that_gives_no_bytes_is_refused_naming_the_reader(
        reader, give, error, message):
    class Giving:
        def read(self, size=-1):
            return give(b"RVTA")

    with pytest.raises(error, match=f"^{reader.__name__}\\(\\) {message}"):
        reader(Giving())


def test_a_missing_file(reader, tmp_path):
    with pytest.raises(FileNotFoundError):
        reader(tmp_path / "missing.tags")
