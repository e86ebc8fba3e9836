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
    list(APPEND _ruvo_runtime_dlls ${_ruvo_dll})
    file(COPY "${_ruvo_dll}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    # Without the debugging sections that Debian's libstdc++-6.dll carries
    # (21 MB of its 23).
    if(CMAKE_STRIP)
      execute_process(COMMAND ${CMAKE_STRIP} --strip-debug
                              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
    endif()
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll}
            DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The licences of the runtime DLLs installed above, which the runtime's
# licence (GCC's, with its runtime library exception; winpthreads') asks
# to be shipped with them: from Debian's cross compiler's packages, or from
# an MSYS2 installation's share/licenses.
set(_ruvo_runtime_licences
  /usr/share/doc/gcc-mingw-w64-base/copyright
  /usr/share/common-licenses/GPL-3
  /usr/share/doc/mingw-w64-common/copyright)
foreach(_ruvo_licence IN LISTS _ruvo_runtime_licences)
  if(EXISTS ${_ruvo_licence})
    get_filename_component(_ruvo_from ${_ruvo_licence} DIRECTORY)
    get_filename_component(_ruvo_from ${_ruvo_from} NAME)
    get_filename_component(_ruvo_name ${_ruvo_licence} NAME)
    install(FILES ${_ruvo_licence} DESTINATION licenses/mingw-w64-runtime
            RENAME ${_ruvo_from}-${_ruvo_name})
  endif()
endforeach()
find_program(RUVO_DPKG_QUERY dpkg-query)
mark_as_advanced(RUVO_DPKG_QUERY)
if(RUVO_DPKG_QUERY AND EXISTS /usr/share/doc/gcc-mingw-w64-base/copyright)
  # Which Debian packages the runtime DLLs come from, for their sources.
  execute_process(
    COMMAND ${RUVO_DPKG_QUERY} -S ${_ruvo_runtime_dlls}
    OUTPUT_VARIABLE _ruvo_owners ERROR_QUIET)
  string(REGEX MATCHALL "[^\n:]+:" _ruvo_owners "${_ruvo_owners}")
  string(REPLACE ":" "" _ruvo_owners "${_ruvo_owners}")
  list(REMOVE_DUPLICATES _ruvo_owners)
endif()
if(_ruvo_owners)  # with no package named, dpkg-query would list them all
  execute_process(
    COMMAND ${RUVO_DPKG_QUERY} -W
      [[-f=Debian's package ${Package} ${Version}, from Debian's source package ${source:Package}
]]
      ${_ruvo_owners}
    OUTPUT_VARIABLE _ruvo_sources ERROR_QUIET)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/mingw-w64-runtime-SOURCE.txt
       "${_ruvo_sources}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mingw-w64-runtime-SOURCE.txt
          DESTINATION licenses/mingw-w64-runtime RENAME SOURCE.txt)
endif()
foreach(_ruvo_package gcc-libs winpthreads)
  if(IS_DIRECTORY ${_ruvo_compiler_dir}/../share/licenses/${_ruvo_package})
    install(DIRECTORY ${_ruvo_compiler_dir}/../share/licenses/${_ruvo_package}/
            DESTINATION licenses/mingw-w64-runtime/${_ruvo_package})
  endif()
endforeach()

# ruvo_bundle_dlls(<import library>...): the DLLs these import libraries
# name, and the DLLs those load from the same folders, copied beside the
# build's programs and installed beside ours, with the licence texts found
# for each in <its prefix>/share/licenses/<name>/ (the layout of MSYS2 and
# of .ci/mingw_deps.sh; <name> is the DLL's name without "lib", a version
# or ".dll"). Windows' own DLLs are not in those folders and stay out.
function(ruvo_bundle_dlls)
  set(queue)
  set(folders)
  foreach(library IN LISTS ARGN)
    if(NOT library MATCHES "\\.dll\\.a$")
      continue()  # a static library: nothing to ship
    endif()
    execute_process(COMMAND ${CMAKE_DLLTOOL} -I ${library}
                    OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    get_filename_component(prefix ${library} DIRECTORY)
    get_filename_component(prefix ${prefix} DIRECTORY)
    list(APPEND folders ${prefix}/bin ${prefix}/lib)
    if(NOT failed)
      list(APPEND queue ${dll})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(done libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libstdc++-6.dll
      libwinpthread-1.dll)  # installed above with the runtime
  while(queue)
    list(POP_FRONT queue dll)
    string(TOLOWER ${dll} key)
    if(key IN_LIST done)
      continue()
    endif()
    list(APPEND done ${key})
    set(path)
    foreach(folder IN LISTS folders)
      if(EXISTS ${folder}/${dll})
        set(path ${folder}/${dll})
        break()
      endif()
    endforeach()
    if(NOT path)
      continue()  # Windows' own
    endif()
    file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    install(FILES ${path} DESTINATION ${CMAKE_INSTALL_BINDIR})
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path}
                    OUTPUT_VARIABLE imports)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${imports}")
    foreach(import IN LISTS imports)
      string(REGEX REPLACE "^DLL Name: " "" import "${import}")
      list(APPEND queue ${import})
    endforeach()

    get_filename_component(prefix ${path} DIRECTORY)
    get_filename_component(prefix ${prefix} DIRECTORY)
    string(REGEX REPLACE "(-?[0-9]+)?\\.dll$" "" name ${dll})
    string(REGEX REPLACE "^lib" "" bare ${name})
    set(licences)
    foreach(candidate ${name} ${bare})
      if(IS_DIRECTORY ${prefix}/share/licenses/${candidate})
        set(licences ${prefix}/share/licenses/${candidate})
        break()
      endif()
    endforeach()
    if(licences)
      get_filename_component(candidate ${licences} NAME)
      install(DIRECTORY ${licences}/ DESTINATION licenses/${candidate})
    else()
      message(WARNING "${dll} is installed without its licence texts: none "
              "in ${prefix}/share/licenses/${name} or .../${bare}")
    endif()
  endwhile()
endfunction()
