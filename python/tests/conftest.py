"""Fixtures shared by the ruvo_tag test suites."""

import os
import subprocess

import pytest

import ruvo_tag

# Texts that are valid UTF-8, empty, or not UTF-8 at all (Latin-1 "café",
# as another program may store it), as raw bytes.
SAMPLE_BYTES = [
    (b"feed.flow", b"FIC-1001.PV", b"m3/h"),
    (b"", b"Unknown", b"Unknown"),
    (b"column.top.temperature", b"TI-2001.PV", "\u00b0C".encode()),
    (b"caf\xe9.flow", b"AREA42.FIC-1234.PV", b"kg/h \xb5"),
]


def as_text(raw: bytes) -> str:
    """The str that ruvo_tag gives for the stored bytes `raw`."""
    return raw.decode("utf-8", "surrogateescape")


@pytest.fixture
def sample_tags() -> ruvo_tag.TagArray:
    return ruvo_tag.TagArray(
        tuple(as_text(t) for t in record) for record in SAMPLE_BYTES)


def _program(variable: str) -> str:
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        pytest.skip(f"{variable} does not name a program (run through CTest)")
    return path


@pytest.fixture
def peer():
    """Runs ruvo_archive_peer, the C++ side of the exchange tests."""
    path = _program("RUVO_ARCHIVE_PEER")

    def run(*args, check=True):
        return subprocess.run([path, *args], capture_output=True, check=check)
    return run


@pytest.fixture
def tagtool():
    path = _program("RUVO_TAGTOOL")

    def run(*args, check=True):
        return subprocess.run([path, *args], capture_output=True, check=check)
    return run


def patched(data: bytes, old: bytes, new: bytes) -> bytes:
    """`data` with its one occurrence of `old` replaced by `new`."""
    assert data.count(old) == 1, (old, data)
    return data.replace(old, new)


def int_item(value: int) -> bytes:
    """An integer item as the archive stores it: kind 'I', 32-bit LE."""
    return b"I" + value.to_bytes(4, "little", signed=True)
