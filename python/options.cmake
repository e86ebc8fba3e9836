# RUVO_BUILD_PYTHON: the ruvo_tag Python module. On by default when this is
# the top-level project and an interpreter with its headers and pybind11
# are found.
#
# The interpreter: -DPython3_EXECUTABLE=/path/to/python3 chooses one. Left
# unset, outside a virtual environment, the system's own /usr/bin/python3
# is taken before any other python3 on PATH (pyenv, conda, ...), because it
# is the one the distribution's python3-* packages (pytest, numpy, pandas)
# are installed for.
if(NOT DEFINED RUVO_BUILD_PYTHON AND NOT PROJECT_IS_TOP_LEVEL)
  set(_ruvo_python_default OFF)
elseif(DEFINED RUVO_BUILD_PYTHON AND NOT RUVO_BUILD_PYTHON)
  set(_ruvo_python_default OFF)
else()
  if(NOT DEFINED Python3_EXECUTABLE AND NOT WIN32 AND NOT APPLE
     AND NOT DEFINED ENV{VIRTUAL_ENV} AND NOT DEFINED ENV{CONDA_PREFIX}
     AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH
        "The Python interpreter the ruvo_tag module is built for")
  endif()
  find_package(Python3 3.8 COMPONENTS Interpreter Development.Module QUIET)
  if(Python3_FOUND)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(Python3_FOUND AND pybind11_FOUND)
    set(_ruvo_python_default ON)
  else()
    set(_ruvo_python_default OFF)
    if(RUVO_BUILD_PYTHON)
      message(FATAL_ERROR "RUVO_BUILD_PYTHON is ON, but Python 3 with its "
              "headers (Debian: python3-dev) or pybind11 (pybind11-dev) was "
              "not found")
    endif()
    message(STATUS "ruvo_tag Python module not built: needs Python 3 with its "
            "headers (python3-dev) and pybind11 (pybind11-dev)")
  endif()
endif()
option(RUVO_BUILD_PYTHON "Build the ruvo_tag Python module"
       ${_ruvo_python_default})
