"""The stubs: they match the module, and mypy checks callers with them."""

import os
import subprocess
import sys

import pytest

pytest.importorskip("mypy")

HERE = os.path.dirname(os.path.abspath(__file__))


def mypy(*args, cwd):
    # The build tree is on PYTHONPATH, which mypy does not read; an
    # installed package it finds in site-packages by its py.typed.
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))
    return subprocess.run([sys.executable, "-m", *args], cwd=cwd, env=env,
                          capture_output=True, text=True)


def test_the_stubs_match_the_module(tmp_path):
    result = mypy("mypy.stubtest", "ruvo_tag", "--mypy-config-file",
                  os.devnull, "--allowlist",
                  os.path.join(HERE, "stubtest_allowlist.txt"), cwd=tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


def test_mypy_checks_callers(tmp_path):
    (tmp_path / "good.py").write_text(
        "import ruvo_tag\n"
        "tags = ruvo_tag.TagArray([('a', 'b', 'c'), ruvo_tag.Tag()])\n"
        "units: str = tags[0].units\n"
        "part: ruvo_tag.TagArray = tags[1:]\n"
        "records: list[tuple[str, str, str]] = tags.to_records()\n"
        "ruvo_tag.save(tags.select([True, False]), 'x.tags')\n"
        "data: bytes = ruvo_tag.dumps(ruvo_tag.loads(b''))\n"
        "offset: int = ruvo_tag.ArchiveError('m', 3).offset\n")
    (tmp_path / "bad.py").write_text(
        "import ruvo_tag\n"
        "ruvo_tag.Tag(1)\n"
        "n: str = len(ruvo_tag.TagArray())\n"
        "ruvo_tag.TagArray().set_count('3')\n")
    good = mypy("mypy", "--no-incremental", "--cache-dir", os.devnull,
                "good.py", cwd=tmp_path)
    assert good.returncode == 0, good.stdout
    bad = mypy("mypy", "--no-incremental", "--cache-dir", os.devnull,
               "bad.py", cwd=tmp_path)
    assert bad.stdout.count("error:") == 3, bad.stdout
