"""save and load with paths that name no file, and the signal state of the
interpreter around a save."""

import os
import subprocess
import sys
import textwrap

import pytest

import ruvo_tag
from ruvo_tag import TagArray


def one_tag() -> TagArray:
    return TagArray([("feed.flow", "FIC-1001.PV", "m3/h")])


class TestNamesThatNameNoFile:
    @pytest.mark.parametrize("name", ["victim\0.tags", b"victim\0.tags"])
    def test_a_nul_is_a_value_error_as_for_open(self, tmp_path, monkeypatch,
                                                 name):
        monkeypatch.chdir(tmp_path)
        with pytest.raises(ValueError, match="null byte"):
            ruvo_tag.save(one_tag(), name)
        assert os.listdir(tmp_path) == []
        # Not the file the name would be cut to either.
        (tmp_path / "victim").write_bytes(ruvo_tag.dumps(one_tag()))
        with pytest.raises(ValueError, match="null byte"):
            ruvo_tag.load(name)

    @pytest.mark.parametrize("target, error, words", [
        (lambda folder: "", FileNotFoundError, "the name is empty"),
        (lambda folder: f"{folder}/unit.tags/", NotADirectoryError,
         "is not a folder"),
        (lambda folder: f"{folder}/absent/", IsADirectoryError,
         "names a folder"),
        (lambda folder: f"{folder}/", IsADirectoryError, "it is a directory"),
    ])
    def test_says_what_is_wrong(self, tmp_path, target, error, words):
        (tmp_path / "unit.tags").write_bytes(b"old")
        name = target(tmp_path)
        with pytest.raises(error, match=words) as caught:
            ruvo_tag.save(one_tag(), name)
        assert caught.value.filename == name
        assert os.listdir(tmp_path) == ["unit.tags"]
        assert (tmp_path / "unit.tags").read_bytes() == b"old"


# Run in an interpreter of its own, with files with no name refused, so that
# the save takes a named new file and guards it against signals.
SIGNAL_STATE = textwrap.dedent("""
    import ctypes, errno, os, signal, sys
    import ruvo_tag

    folder = sys.argv[1]
    try:
        os.close(os.open(folder, os.O_TMPFILE | os.O_WRONLY))
        sys.exit("files with no name were not refused")
    except OSError as error:
        assert error.errno == errno.EOPNOTSUPP, error

    libc = ctypes.CDLL(None, use_errno=True)

    def system_handler(signum):
        action = ctypes.create_string_buffer(256)  # a struct sigaction
        assert libc.sigaction(signum, None, action) == 0
        return ctypes.c_void_p.from_buffer(action).value  # its handler

    caught = []
    def handler(signum, frame):
        caught.append(signum)
    signal.signal(signal.SIGTERM, handler)
    signal.signal(signal.SIGINT, handler)
    signals = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT,
               signal.SIGPIPE)

    def state():
        return {s: (signal.getsignal(s), system_handler(s)) for s in signals}

    before = state()
    tags = ruvo_tag.TagArray([("feed.flow", "FIC-1001.PV", "m3/h")])
    path = os.path.join(folder, "unit.tags")
    ruvo_tag.save(tags, path)
    ruvo_tag.save(tags, path)  # replacing one
    assert state() == before, (before, state())
    os.kill(os.getpid(), signal.SIGTERM)
    assert caught == [signal.SIGTERM], caught
    assert ruvo_tag.load(path) == tags
    assert os.listdir(folder) == ["unit.tags"], os.listdir(folder)
""")


def test_a_save_leaves_the_signal_state_as_it_found_it(tmp_path):
    helper = os.environ.get("RUVO_WITHOUT_TMPFILE")
    if not helper or not os.path.exists(helper):
        pytest.skip("RUVO_WITHOUT_TMPFILE does not name a program "
                    "(Linux, run through CTest)")
    done = subprocess.run(
        [helper, sys.executable, "-c", SIGNAL_STATE, str(tmp_path)],
        capture_output=True, text=True)
    if done.returncode == 125:
        pytest.skip("files with no name cannot be refused here: "
                    + done.stderr)
    assert done.returncode == 0, done.stderr
