"""load, loads, save and dumps: paths, file objects, bytes, every error."""

import io
import os
import pathlib
import stat
import sys
import threading
import time

import pytest

import ruvo_tag
from ruvo_tag import _ruvo_tag
from conftest import SAMPLE_BYTES, as_text, int_item, patched
from ruvo_tag import ArchiveError, Tag, TagArray


def many(count):
    return TagArray((f"unit{i}.flow", f"FIC-{i}.PV", "m3/h")
                    for i in range(count))


class TestBytes:
    def test_round_trip_and_bytes_like_input(self, sample_tags):
        data = ruvo_tag.dumps(sample_tags)
        assert type(data) is bytes
        for given in (data, bytearray(data), memoryview(data)):
            assert ruvo_tag.loads(given) == sample_tags
        assert ruvo_tag.loads(ruvo_tag.dumps(TagArray())) == TagArray()
        assert ruvo_tag.loads(data + b"more") == sample_tags  # ignored

    def test_bytes_that_are_not_utf8_round_trip_unchanged(self, sample_tags):
        latin = sample_tags[3]
        assert latin.model_name == "caf\udce9.flow"
        assert latin.model_name.encode("utf-8", "surrogateescape") == \
            b"caf\xe9.flow"
        data = ruvo_tag.dumps(sample_tags)
        assert b"caf\xe9.flow" in data and b"kg/h \xb5" in data
        assert ruvo_tag.dumps(ruvo_tag.loads(data)) == data
        # A surrogate that no byte came from cannot be stored.
        with pytest.raises(UnicodeEncodeError):
            Tag("\ud800")

    @pytest.mark.parametrize("damage, message", [
        (lambda d: d[:5], "^end of data while reading"),
        (lambda d: b"RVTA" + d[4:], "bad|not an archive|signature"),
        (lambda d: patched(d, b"<StartTagArray>", b"<StartTagArrax>"),
         "^the first item is not the start marker <StartTagArray>"),
        (lambda d: patched(d, b"<StartTagArray>" + int_item(1),
                           b"<StartTagArray>" + int_item(2)),
         r"^layout version 2 is newer than the newest this library reads"),
        (lambda d: patched(d, int_item(1) + int_item(2),
                           int_item(1) + int_item(-3)),
         "^negative tag count -3"),
        (lambda d: patched(d, b"<EndTagArray>", b"<EndTagArrax>"),
         "^the end marker <EndTagArray> is missing"),
        (lambda d: d[:-1], "^end of data"),
        (lambda d: patched(d, b"feed.flow", b"feed\0flow"), "NUL"),
    ])
    def test_a_damaged_archive_says_what_and_where(self, damage, message):
        data = ruvo_tag.dumps(TagArray([("feed.flow", "FIC", "m3/h"),
                                        Tag()]))
        damaged = damage(data)
        with pytest.raises(ArchiveError, match=message) as caught:
            ruvo_tag.loads(damaged)
        error = caught.value
        assert isinstance(error, ValueError)
        assert f" at byte {error.offset}" in str(error)
        # Only what is no archive from its first byte points to read_list.
        assert str(error).endswith(f" at byte {error.offset}") != (
            error.offset == 0)
        assert 0 <= error.offset <= len(damaged)
        assert error.filename is None

    def test_the_offset_is_where_the_damage_is(self):
        data = ruvo_tag.dumps(TagArray([("feed.flow", "FIC", "m3/h")]))
        marker = data.index(b"<EndTagArray>") - 5  # its kind and length
        with pytest.raises(ArchiveError) as caught:
            ruvo_tag.loads(patched(data, b"<EndTagArray>", b"<EndTagArrax>"))
        assert caught.value.offset == marker
        with pytest.raises(ArchiveError) as caught:
            ruvo_tag.loads(data[:marker + 3])
        assert caught.value.offset == marker + 3

    @pytest.mark.parametrize("call", [
        lambda: ruvo_tag.loads("text"),
        lambda: ruvo_tag.loads(None),
        lambda: ruvo_tag.dumps([("a", "b", "c")]),
        lambda: ruvo_tag.save([], io.BytesIO()),
        lambda: ruvo_tag.load(3),
        lambda: ruvo_tag.load(io.StringIO("text")),
        lambda: ruvo_tag.save(TagArray(), io.StringIO()),
        lambda: ruvo_tag.save(TagArray(), 3),
    ])
    def test_wrong_types_raise_type_error(self, call):
        with pytest.raises(TypeError):
            call()


class TestLongTexts:
    @pytest.mark.parametrize("field, text", [
        ("model_name", "m" * 1024),
        ("dcs_name", "\u00e9" * 512),  # 512 characters, 1024 bytes
        ("units", "u" * 5000),
    ])
    def test_refused_naming_tag_and_field_with_nothing_written(
            self, tmp_path, field, text):
        tags = many(3)
        setattr(tags[2], field, text)
        pattern = f"^{field} of tag 2 is {len(text.encode())} bytes long"
        with pytest.raises(ValueError, match=pattern):
            ruvo_tag.dumps(tags)
        target = tmp_path / "unit.tags"
        target.write_bytes(b"old")
        with pytest.raises(ValueError, match=pattern):
            ruvo_tag.save(tags, target)
        assert target.read_bytes() == b"old"
        assert os.listdir(tmp_path) == ["unit.tags"]
        stream = io.BytesIO()
        with pytest.raises(ValueError, match=pattern):
            ruvo_tag.save(tags, stream)
        assert stream.getvalue() == b""

    def test_the_longest_loadable_text_round_trips(self):
        tags = TagArray([("m" * 1023, "\u00e9" * 511 + "x", "")])
        assert ruvo_tag.loads(ruvo_tag.dumps(tags)) == tags


class TestFiles:
    @pytest.mark.parametrize("as_path", [str, pathlib.Path, os.fsencode])
    def test_paths(self, tmp_path, sample_tags, as_path):
        target = as_path(tmp_path / "unit.tags")
        ruvo_tag.save(sample_tags, target)
        assert ruvo_tag.load(target) == sample_tags
        assert (tmp_path / "unit.tags").read_bytes() == \
            ruvo_tag.dumps(sample_tags)

    def test_file_objects_from_their_position_left_open(self, sample_tags):
        stream = io.BytesIO()
        stream.write(b"head")
        ruvo_tag.save(sample_tags, stream)
        ruvo_tag.save(many(2), stream)
        stream.write(b"tail")
        stream.seek(4)
        assert ruvo_tag.load(stream) == sample_tags
        assert ruvo_tag.load(stream) == many(2)  # just past the first
        assert stream.read() == b"tail" and not stream.closed

    def test_real_files_and_unbuffered_ones(self, tmp_path, sample_tags):
        path = tmp_path / "unit.tags"
        with open(path, "wb", buffering=0) as raw:
            ruvo_tag.save(sample_tags, raw)
        with open(path, "rb") as file:
            assert ruvo_tag.load(file) == sample_tags
            assert file.read() == b""

    def test_damage_in_a_file_names_it(self, tmp_path):
        path = tmp_path / "cut.tags"
        path.write_bytes(ruvo_tag.dumps(many(3))[:-4])
        with pytest.raises(ArchiveError) as caught:
            ruvo_tag.load(path)
        assert caught.value.filename == str(path)
        stream = io.BytesIO(b"xx" + path.read_bytes())
        stream.seek(2)
        with pytest.raises(ArchiveError) as again:
            ruvo_tag.load(stream)
        assert again.value.offset == caught.value.offset  # from the start

    def test_missing_files_and_folders(self, tmp_path):
        missing = tmp_path / "nowhere" / "unit.tags"
        with pytest.raises(FileNotFoundError) as caught:
            ruvo_tag.load(missing)
        assert caught.value.filename == str(missing)
        with pytest.raises(FileNotFoundError) as caught:
            ruvo_tag.save(many(1), missing)
        assert caught.value.filename == str(missing)
        assert not (tmp_path / "nowhere").exists()
        with pytest.raises(IsADirectoryError):
            ruvo_tag.load(tmp_path)
        with pytest.raises(OSError) as caught:
            ruvo_tag.save(many(1), tmp_path)
        assert caught.value.filename == str(tmp_path)
        assert caught.value.errno is not None

    @pytest.mark.skipif(os.name != "posix" or os.geteuid() == 0,
                        reason="needs POSIX permissions and a user not root")
    def test_a_folder_that_cannot_be_written(self, tmp_path):
        folder = tmp_path / "locked"
        folder.mkdir()
        (folder / "unit.tags").write_bytes(b"old")
        folder.chmod(0o555)
        try:
            with pytest.raises(PermissionError):
                ruvo_tag.save(many(1), folder / "unit.tags")
        finally:
            folder.chmod(0o755)
        assert (folder / "unit.tags").read_bytes() == b"old"

    @pytest.mark.skipif(os.name != "posix", reason="POSIX file modes")
    def test_an_existing_file_keeps_its_mode_a_new_one_follows_the_umask(
            self, tmp_path):
        kept = tmp_path / "kept.tags"
        kept.write_bytes(b"old")
        kept.chmod(0o640)
        ruvo_tag.save(many(1), kept)
        assert stat.S_IMODE(kept.stat().st_mode) == 0o640
        assert ruvo_tag.load(kept) == many(1)
        old_umask = os.umask(0o027)
        try:
            ruvo_tag.save(many(1), tmp_path / "new.tags")
        finally:
            os.umask(old_umask)
        assert stat.S_IMODE((tmp_path / "new.tags").stat().st_mode) == 0o640
        assert sorted(os.listdir(tmp_path)) == ["kept.tags", "new.tags"]


class Reader:
    """A binary file object that gives at most `most` bytes a read(), and
    records the sizes it was asked for."""

    def __init__(self, data, most=None, give=bytes):
        self.stream, self.most, self.give, self.asked = \
            io.BytesIO(data), most, give, []

    def read(self, size=-1):
        self.asked.append(size)
        if self.most is not None and (size < 0 or size > self.most):
            size = self.most
        return self.give(self.stream.read(size))


class TestStreamedLoads:
    def test_a_regular_file_loads_from_its_position_and_is_left_after(
            self, tmp_path):
        tags = many(70_000)  # past the count trusted without the bytes
        path = tmp_path / "two.tags"
        path.write_bytes(b"xyz" + ruvo_tag.dumps(tags) + b"after")
        for buffering in (0, -1):
            with open(path, "rb", buffering=buffering) as file:
                file.read(3)
                assert ruvo_tag.load(file) == tags
                assert file.read() == b"after"

    @pytest.mark.parametrize("told", [0, 10, 1 << 40])
    def test_a_wrong_count_of_bytes_left_changes_nothing(self, told):
        tags = many(70_000)
        data = ruvo_tag.dumps(tags)
        loaded, read, used = _ruvo_tag._load_file(io.BytesIO(data), told)
        assert (loaded, read, used) == (tags, len(data), len(data))
        # A count the bytes do not back is refused all the same.
        cut = data[:len(data) // 2]
        with pytest.raises(ArchiveError):
            _ruvo_tag._load_file(io.BytesIO(cut), told)

    def test_a_large_archive_is_read_in_chunks_of_a_bounded_size(self):
        tags = many(60_000)  # well over a chunk
        data = ruvo_tag.dumps(tags)
        reader = Reader(data + b"after")
        assert ruvo_tag.load(reader) == tags
        assert len(reader.asked) > 1
        assert all(0 < size < len(data) for size in reader.asked)

    @pytest.mark.parametrize("most", [1, 7, 4096, 100_003])
    @pytest.mark.parametrize("give", [bytes, bytearray, memoryview])
    def test_short_reads_of_every_kind_join_up(self, most, give):
        tags = many(3000 if most > 1 else 20)
        data = ruvo_tag.dumps(tags)
        assert ruvo_tag.load(Reader(data, most, give)) == tags

    @pytest.mark.parametrize("file, error, message", [
        (Reader(b"RVTA", give=lambda b: b.decode()), TypeError,
         "read\\(\\) gave str"),
        (Reader(b"RVTA", give=lambda b: None), BlockingIOError,
         "non-blocking"),
        (Reader(b"RVTA", give=lambda b: 3), TypeError, "gave int"),
    ])
    def test_a_read_that_gives_no_bytes_is_refused(self, file, error,
                                                   message):
        with pytest.raises(error, match=message):
            ruvo_tag.load(file)

    def test_the_files_own_error_is_raised_not_an_archive_error(self):
        data = ruvo_tag.dumps(many(60_000))

        class Failing(Reader):
            def read(self, size=-1):
                if self.stream.tell() > len(data) // 2:
                    raise OSError(5, "Input/output error")
                return super().read(size)

        with pytest.raises(OSError) as caught:
            ruvo_tag.load(Failing(data))
        assert not isinstance(caught.value, ArchiveError)
        assert caught.value.errno == 5

    def test_a_stream_that_cannot_seek_loads(self, sample_tags):
        read, write = os.pipe()
        with open(write, "wb") as sink:
            sink.write(ruvo_tag.dumps(sample_tags) + b"after")
        with open(read, "rb", buffering=0) as pipe:
            assert ruvo_tag.load(pipe) == sample_tags


class TestThreads:
    @pytest.mark.parametrize("how", ["loads", "path", "file"])
    def test_another_thread_runs_during_a_large_load(self, how, tmp_path):
        data = ruvo_tag.dumps(many(200_000))
        path = tmp_path / "large.tags"
        path.write_bytes(data)
        load = {"loads": lambda: ruvo_tag.loads(data),
                "path": lambda: ruvo_tag.load(path),
                "file": lambda: ruvo_tag.load(io.BytesIO(data))}[how]
        progress = [0]
        running = threading.Event()
        stop = threading.Event()

        def count():
            running.set()
            while not stop.is_set():
                progress[0] += 1
                time.sleep(0)  # gives the GIL back at once

        # With a long switch interval the counter runs only when the loading
        # thread gives up the GIL by itself.
        interval = sys.getswitchinterval()
        sys.setswitchinterval(5.0)
        worker = threading.Thread(target=count)
        try:
            worker.start()
            running.wait()
            before = progress[0]
            loaded = load()
            during = progress[0] - before
        finally:
            stop.set()
            sys.setswitchinterval(interval)
            worker.join()
        assert len(loaded) == 200_000
        assert during > 0

    def test_a_save_beside_a_thread_changing_the_tags_is_consistent(
            self, tmp_path):
        tags = many(2_000)
        stop = threading.Event()

        def change():
            n = 0
            while not stop.is_set():
                n += 1
                text = "x" * (n % 40)
                tags[0] = (text, text, text)  # one call: all or nothing
                tags.set_count(2_000) if n % 97 == 0 else None
        sys.setswitchinterval(1e-6)
        worker = threading.Thread(target=change)
        worker.start()
        try:
            for k in range(30):
                ruvo_tag.save(tags, tmp_path / f"{k}.tags")
        finally:
            stop.set()
            worker.join()
            sys.setswitchinterval(0.005)
        for k in range(30):
            first = ruvo_tag.load(tmp_path / f"{k}.tags")[0]
            assert first.model_name == first.dcs_name == first.units or \
                (first.model_name, first.dcs_name, first.units) == (
                    "", "Unknown", "Unknown")


def test_sample_bytes_are_stored_as_given():
    tags = TagArray(tuple(as_text(t) for t in r) for r in SAMPLE_BYTES)
    data = ruvo_tag.dumps(tags)
    for record in SAMPLE_BYTES:
        for text in record:
            if text:
                assert len(text).to_bytes(4, "little") + text in data
