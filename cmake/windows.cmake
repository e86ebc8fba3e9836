# Windows builds: a program finds its DLLs beside it, so every program and DLL
# of the build goes to one folder, with the MinGW runtime DLLs they load. The
# libraries and the programs must share that one runtime: with a runtime
# linked into each module, an exception thrown in a DLL cannot be caught by
# its caller, and Serialize reports every failure by throwing.
if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()
# ruvo_Tag.dll, not MinGW's libruvo_Tag.dll: the name MSVC users link to.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

if(NOT MINGW)
  return()
endif()

# Where the -posix toolchain keeps them: its library folders (Debian's
# cross compiler) or beside the compiler (a native MinGW installation).
get_filename_component(_ruvo_compiler_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
foreach(dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libstdc++-6.dll
            libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _ruvo_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_ruvo_dll}" OR NOT EXISTS "${_ruvo_dll}")
    set(_ruvo_dll ${_ruvo_compiler_dir}/${dll})
  endif()
  if(EXISTS "${_ruvo_dll}")
    file(REAL_PATH "${_ruvo_dll}" _ruvo_dll)
    file(COPY "${_ruvo_dll}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    install(FILES "${_ruvo_dll}" DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
