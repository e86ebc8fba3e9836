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


def test_the_package_checks_clean(tmp_path):
    result = mypy("mypy", "--strict", "--no-incremental", "--cache-dir",
                  os.devnull, "-p", "ruvo_tag", cwd=tmp_path)
    assert result.returncode == 0, result.stdout


def test_mypy_checks_callers(tmp_path):
    (tmp_path / "good.py").write_text(
        "import ruvo_tag\n"
        "tags = ruvo_tag.TagArray([('a', 'b', 'c'), ruvo_tag.Tag()])\n"
        "units: str = tags[0].units\n"
        "part: ruvo_tag.TagArray = tags[1:]\n"
        "records: list[tuple[str, str, str]] = tags.to_records()\n"
        "ruvo_tag.save(tags.select([True, False]), 'x.tags')\n"
        "data: bytes = ruvo_tag.dumps(ruvo_tag.loads(b''))\n"
        "offset: int = ruvo_tag.ArchiveError('m', 3).offset\n"
        "tags.append(('d', 'e', 'f'))\n"
        "tags.extend(tags)\n"
        "tags.insert(0, ruvo_tag.Tag())\n"
        "popped: ruvo_tag.Tag = tags.pop()\n"
        "del tags[0], tags[1:2]\n"
        "tags[0:0] = [('g', 'h', 'i')]\n"
        "both: ruvo_tag.TagArray = tags + tags\n"
        "tags.sort(key=lambda t: t.units, reverse=True)\n"
        "taken: ruvo_tag.TagArray = tags.take([0, -1])\n"
        "changed: int = tags.set_texts([True] * len(tags), units='bar')\n"
        "changes: ruvo_tag.Changes = ruvo_tag.diff(tags, tags)[1:]\n"
        "field: str | None = changes[0].field\n"
        "findings: ruvo_tag.Findings = ruvo_tag.lint('x.csv', columns="
        "('A', 'B', 'C'), skip_rows=1, placeholders=['TBD'])[:3]\n"
        "again: ruvo_tag.Changes = ruvo_tag.diff(tags, tags, "
        "placeholders=('TBD', '?'), all_columns=True)\n"
        "compared: int = again.columns.compared\n"
        "shown: ruvo_tag.ColumnsCompared = again[1:].columns\n"
        "merged: ruvo_tag.TagArray = ruvo_tag.merge(tags, tags, tags).tags\n"
        "kinds: tuple[str, ...] = ruvo_tag.LINT_KINDS\n")
    (tmp_path / "bad.py").write_text(
        "import ruvo_tag\n"
        "ruvo_tag.Tag(1)\n"
        "n: str = len(ruvo_tag.TagArray())\n"
        "ruvo_tag.TagArray().set_count('3')\n"
        "ruvo_tag.lint('x.csv', placeholders=[b'TBD'])\n")
    good = mypy("mypy", "--strict", "--no-incremental", "--cache-dir",
                os.devnull, "good.py", cwd=tmp_path)
    assert good.returncode == 0, good.stdout
    bad = mypy("mypy", "--no-incremental", "--cache-dir", os.devnull,
               "bad.py", cwd=tmp_path)
    assert bad.stdout.count("error:") == 4, bad.stdout


def test_numpy_masks_are_typed_as_arrays(tmp_path):
    pytest.importorskip("numpy")
    (tmp_path / "masks.py").write_text(
        "import numpy as np\n"
        "import numpy.typing as npt\n"
        "import ruvo_tag\n"
        "tags = ruvo_tag.TagArray([('a', 'b', 'c')])\n"
        "mask: npt.NDArray[np.bool_] = np.array([True])\n"
        "counts = np.array([1, 2])\n"
        "reveal_type(tags[mask])\n"
        "reveal_type(tags[counts > 1])\n"
        "reveal_type(tags[np.int64(0)])\n"
        "reveal_type(tags.take(np.flatnonzero(mask)))\n")
    result = mypy("mypy", "--strict", "--no-incremental", "--cache-dir",
                  os.devnull, "masks.py", cwd=tmp_path)
    assert result.returncode == 0, result.stdout
    revealed = [line.split("Revealed type is ")[1]
                for line in result.stdout.splitlines() if "Revealed" in line]
    assert revealed == ['"ruvo_tag._ruvo_tag.TagArray"'] * 2 + [
        '"ruvo_tag._ruvo_tag.Tag"', '"ruvo_tag._ruvo_tag.TagArray"']
