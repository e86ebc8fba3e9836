"""The pip build backend of ruvo_tag (PEP 517): drives the CMake build.

``pip install .`` at the repository root configures the project's CMake
build in a temporary folder for the interpreter pip runs, builds the
extension, installs the ``python`` component there (the package with
libruvo_Tag and libruvo_RTArchive inside it) and packs that as a wheel.
Nothing is written to the source tree. Only the standard library is needed
besides CMake, a C++17 compiler, the Python headers and pybind11, so it
works offline and without build isolation.

Extra CMake arguments come from the environment variable CMAKE_ARGS (e.g.
``CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++"``); CMAKE_BUILD_PARALLEL_LEVEL
sets the build's parallelism.
"""

import ast
import base64
import hashlib
import importlib.util
import io
import os
import re
import shlex
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

try:
    import tomllib
except ImportError:  # before Python 3.11: pyproject_subset reads our file
    tomllib = None

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))


def _forget_own_byte_code():
    # Importing this file cached its byte code beside it; a build must leave
    # the source tree as it found it.
    cached = importlib.util.cache_from_source(os.path.abspath(__file__))
    try:
        os.remove(cached)
        os.rmdir(os.path.dirname(cached))
    except OSError:
        pass


_forget_own_byte_code()


def _project():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as file:
        text = file.read().decode("utf-8")
    project = (tomllib.loads(text) if tomllib else read_toml_subset(text))[
        "project"]
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as file:
        version = re.search(r"project\(\s*ruvo_Tag\s+VERSION\s+([0-9.]+)",
                            file.read()).group(1)
    return project, version


def read_toml_subset(text):
    """The TOML that pyproject.toml uses, for Pythons without tomllib:
    [table] and [a.b] headers, and keys (bare or quoted) whose values are
    basic strings, booleans, integers or one-line arrays of those. Anything
    else raises ValueError naming the line, so that a new construct in the
    file is noticed rather than misread."""
    document = {}
    table = document
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        header = re.fullmatch(r"\[\s*([A-Za-z0-9_.-]+)\s*\]\s*(#.*)?", line)
        if header:
            table = document
            for part in header.group(1).split("."):
                table = table.setdefault(part, {})
            continue
        pair = re.fullmatch(r'("[^"\\]*"|[A-Za-z0-9_-]+)\s*=\s*(.+)', line)
        try:
            if not pair:
                raise ValueError("not a key = value line")
            key = pair.group(1).strip('"')
            table[key] = _toml_value(pair.group(2))
        except (ValueError, SyntaxError) as error:
            raise ValueError(f"pyproject.toml line {number}: cannot read "
                             f"{line!r} ({error})") from None
    return document


def _toml_value(text):
    # true/false, or a basic string, an integer or an array of those, which
    # read as Python literals (literal_eval skips a trailing comment).
    bare = text.split("#")[0].strip()
    if bare in ("true", "false"):
        return bare == "true"
    value = ast.literal_eval(text)
    items = value if isinstance(value, list) else [value]
    if not all(isinstance(item, (str, int)) and not isinstance(item, bool)
               for item in items):
        raise ValueError("only strings, booleans, integers and arrays of "
                         "strings or integers are read")
    return value


def _metadata(project, version):
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}",
             f"Version: {version}", f"Summary: {project['description']}"]
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    for extra, wants in project.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {want}; extra == "{extra}"'
                  for want in wants]
    return "\n".join(lines) + "\n"


def _wheel_tag():
    if sys.implementation.name != "cpython":
        raise RuntimeError("ruvo_tag builds wheels for CPython only")
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{python}-{python}-{platform}"


def _run(command):
    print("+", " ".join(shlex.quote(str(part)) for part in command),
          flush=True)
    subprocess.run(command, check=True)


def _build(scratch):
    cmake = os.environ.get("CMAKE", "cmake")
    build, stage = os.path.join(scratch, "build"), os.path.join(scratch, "stage")
    _run([cmake, "-S", ROOT, "-B", build,
          "-DCMAKE_BUILD_TYPE=Release",
          "-DRUVO_BUILD_PYTHON=ON", "-DRUVO_PYTHON_WHEEL=ON",
          f"-DPython3_EXECUTABLE={sys.executable}",
          "-DBUILD_TESTING=OFF", "-DRUVO_BUILD_TESTS=OFF",
          "-DRUVO_BUILD_EXAMPLES=OFF", "-DRUVO_BUILD_TOOLS=OFF",
          "-DRUVO_BUILD_BENCHMARKS=OFF",
          *shlex.split(os.environ.get("CMAKE_ARGS", ""))])
    parallel = [] if "CMAKE_BUILD_PARALLEL_LEVEL" in os.environ else [
        "--parallel", str(os.cpu_count() or 1)]
    _run([cmake, "--build", build, "--target", "ruvo_tag_python", *parallel])
    _run([cmake, "--install", build, "--component", "python",
          "--prefix", stage])
    return stage


def _staged_files(stage):
    """(name in the wheel, file on disk). A library reached through a
    symbolic link (libruvo_Tag.so.1 -> libruvo_Tag.so.1.0.0) is packed once,
    under the link's name, which is the one the loader asks for."""
    files = []
    for folder, _, names in os.walk(stage):
        links = {os.path.realpath(os.path.join(folder, n)) for n in names
                 if os.path.islink(os.path.join(folder, n))}
        for name in sorted(names):
            path = os.path.join(folder, name)
            if not os.path.islink(path) and os.path.realpath(path) in links:
                continue
            files.append((os.path.relpath(path, stage).replace(os.sep, "/"),
                          os.path.realpath(path)))
    return files


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest())
    return f"{name},sha256={digest.rstrip(b'=').decode()},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None,
                metadata_directory=None):
    project, version = _project()
    name = project["name"].replace("-", "_")
    tag = _wheel_tag()
    wheel_name = f"{name}-{version}-{tag}.whl"
    info = f"{name}-{version}.dist-info"
    with tempfile.TemporaryDirectory(prefix="ruvo_tag-build-") as scratch:
        stage = _build(scratch)
        extras = {
            f"{info}/METADATA": _metadata(project, version).encode(),
            f"{info}/WHEEL": (f"Wheel-Version: 1.0\nGenerator: ruvo_tag_build"
                              f"\nRoot-Is-Purelib: false\nTag: {tag}\n"
                              ).encode(),
            f"{info}/top_level.txt": b"ruvo_tag\n",
        }
        record = []
        path = os.path.join(wheel_directory, wheel_name)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as wheel:
            for arcname, source in _staged_files(stage):
                with open(source, "rb") as file:
                    data = file.read()
                info_entry = zipfile.ZipInfo(arcname, (1980, 1, 1, 0, 0, 0))
                info_entry.external_attr = (os.stat(source).st_mode & 0o777
                                            | 0o100000) << 16
                info_entry.compress_type = zipfile.ZIP_DEFLATED
                wheel.writestr(info_entry, data)
                record.append(_record_line(arcname, data))
            for arcname, data in extras.items():
                wheel.writestr(arcname, data)
                record.append(_record_line(arcname, data))
            record.append(f"{info}/RECORD,,")
            wheel.writestr(f"{info}/RECORD", "\n".join(record) + "\n")
    return wheel_name


def get_requires_for_build_sdist(config_settings=None):
    return []


def _source_files():
    """The files an sdist carries, relative to ROOT: in a git checkout the
    tracked ones, in an unpacked sdist (which has PKG-INFO and no git) all
    of them, so that it packs again into the same sdist."""
    if os.path.exists(os.path.join(ROOT, ".git")):
        listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"],
                                check=True, capture_output=True).stdout
        names = [name for name in os.fsdecode(listed).split("\0") if name]
        return [n for n in names if os.path.isfile(os.path.join(ROOT, n))]
    if not os.path.isfile(os.path.join(ROOT, "PKG-INFO")):
        raise RuntimeError(f"{ROOT} is neither a git checkout nor an "
                           "unpacked sdist (it has no .git and no PKG-INFO)")
    names = []
    for folder, folders, files in os.walk(ROOT):
        # What a build or an install in place may have left there.
        folders[:] = sorted(f for f in folders if f != "__pycache__" and not (
            folder == ROOT and (f.startswith("build") or f == ".venv")))
        names += [os.path.relpath(os.path.join(folder, f), ROOT)
                  .replace(os.sep, "/") for f in sorted(files)]
    return [name for name in names if name != "PKG-INFO"]


def build_sdist(sdist_directory, config_settings=None):
    """The project's source files (see _source_files) and PKG-INFO."""
    project, version = _project()
    base = f"{project['name'].replace('-', '_')}-{version}"
    path = os.path.join(sdist_directory, f"{base}.tar.gz")
    with tarfile.open(path, "w:gz", format=tarfile.PAX_FORMAT) as sdist:
        for name in _source_files():
            sdist.add(os.path.join(ROOT, name), f"{base}/{name}",
                      recursive=False)
        data = _metadata(project, version).encode()
        entry = tarfile.TarInfo(f"{base}/PKG-INFO")
        entry.size = len(data)
        sdist.addfile(entry, io.BytesIO(data))
    return os.path.basename(path)
