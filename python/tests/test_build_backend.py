"""The pip build backend's parts that need no compiler: reading
pyproject.toml without tomllib, and packing an sdist again from an unpacked
one (no git there)."""

import os
import subprocess
import sys
import tarfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "python", "build_backend"))
import ruvo_tag_build  # noqa: E402

try:
    import tomllib
except ImportError:  # before Python 3.11
    tomllib = None


def test_the_projects_pyproject_reads_as_tomllib_reads_it():
    if tomllib is None:
        pytest.skip("no tomllib to compare with before Python 3.11")
    with open(os.path.join(ROOT, "pyproject.toml"), encoding="utf-8") as file:
        text = file.read()
    assert ruvo_tag_build.read_toml_subset(text) == tomllib.loads(text)


@pytest.mark.parametrize("text, expected", [
    ('[project]\nname = "x"  # a comment\n',
     {"project": {"name": "x"}}),
    ('# top\n[a.b]\n"quoted-key" = ["p", "q"]\nn = 3\nflag = false\n',
     {"a": {"b": {"quoted-key": ["p", "q"], "n": 3, "flag": False}}}),
    ('[project]\nd = "\\u00b5S/cm # not a comment"\n[project.x]\ne = []\n',
     {"project": {"d": "\u00b5S/cm # not a comment", "x": {"e": []}}}),
])
def test_subset_values(text, expected):
    assert ruvo_tag_build.read_toml_subset(text) == expected
    if tomllib is not None:
        assert tomllib.loads(text) == expected


@pytest.mark.parametrize("line", [
    'requires = [\n',            # an array over several lines
    'x = {a = "b"}',             # an inline table
    'x = 1.5',                   # a float
    'x = [1, ["a"]]',            # a nested array
    '[[tool.array]]',            # an array of tables
    'x = "unterminated',
])
def test_what_the_subset_does_not_read_is_refused_naming_the_line(line):
    with pytest.raises(ValueError, match=r"^pyproject.toml line 2: "):
        ruvo_tag_build.read_toml_subset("[project]\n" + line + "\n")


def _sdist_from(root, into):
    script = ("import sys; sys.path.insert(0, sys.argv[1] + "
              "'/python/build_backend'); import ruvo_tag_build; "
              "print(ruvo_tag_build.build_sdist(sys.argv[2]))")
    done = subprocess.run([sys.executable, "-c", script, root, str(into)],
                          capture_output=True, text=True,
                          env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    assert done.returncode == 0, done.stderr
    return into / done.stdout.strip()


def _names(sdist):
    with tarfile.open(sdist) as archive:
        return sorted(archive.getnames())


def test_an_unpacked_sdist_packs_again_into_the_same_files(tmp_path):
    if subprocess.run(["git", "-C", ROOT, "rev-parse"],
                      capture_output=True).returncode != 0:
        pytest.skip("the sources are not a git checkout")
    first = _sdist_from(ROOT, tmp_path)
    names = _names(first)
    base = os.path.basename(str(first))[:-len(".tar.gz")]
    assert f"{base}/pyproject.toml" in names
    assert f"{base}/PKG-INFO" in names
    assert not any("/.git/" in name or name.endswith("/.git")
                   for name in names)
    with tarfile.open(first) as archive:
        archive.extractall(tmp_path / "unpacked")
    unpacked = tmp_path / "unpacked" / base
    # What a build in place or a venv leaves in the tree is not packed.
    (unpacked / "build" / "x").mkdir(parents=True)
    (unpacked / "build" / "x" / "left.o").write_bytes(b"")
    (unpacked / "python" / "__pycache__").mkdir()
    (unpacked / "python" / "__pycache__" / "a.pyc").write_bytes(b"")
    (tmp_path / "again").mkdir()
    assert _names(_sdist_from(str(unpacked), tmp_path / "again")) == names


def test_a_tree_that_is_neither_a_checkout_nor_an_sdist_is_refused(tmp_path):
    tree = tmp_path / "tree"
    for name in ("pyproject.toml", "CMakeLists.txt",
                 "python/build_backend/ruvo_tag_build.py"):
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        (tree / name).write_bytes(open(os.path.join(ROOT, name), "rb").read())
    script = ("import sys; sys.path.insert(0, sys.argv[1] + "
              "'/python/build_backend'); import ruvo_tag_build; "
              "ruvo_tag_build.build_sdist(sys.argv[1])")
    done = subprocess.run([sys.executable, "-c", script, str(tree)],
                          capture_output=True, text=True)
    assert done.returncode != 0
    assert "neither a git checkout nor an unpacked sdist" in done.stderr
