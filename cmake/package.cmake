# The release zip of a Windows build: `cpack` in the build folder makes
# ruvo_Tag-VERSION-win32.zip (win64 for a 64-bit build), one folder of that
# name holding what `cmake --install` puts in, with README-windows.txt and,
# for a MinGW build, licenses/ with the licence texts of each library it
# bundles (cmake/windows.cmake). Its programs and DLLs are stripped.
if(NOT WIN32)
  return()
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_ruvo_package_arch win32)
else()
  set(_ruvo_package_arch win64)
endif()
if(MINGW)
  set(RUVO_PACKAGE_PLATFORM "${_ruvo_package_arch} (MinGW-w64)")
  set(RUVO_PACKAGE_RULE [[
Build your program with MinGW-w64's g++ for the same target (i686 with
dwarf-2 exceptions and POSIX threads: Debian's
i686-w64-mingw32-g++-posix, MSYS2's mingw32 g++), GCC 12 or later, and
link libstdc++ and libgcc as DLLs, as g++ does by default: never
-static-libstdc++, -static-libgcc or -static. MSVC cannot use these DLLs:
their interface is C++ built on libstdc++'s types.]])
else()
  set(RUVO_PACKAGE_PLATFORM "${_ruvo_package_arch} (MSVC)")
  set(RUVO_PACKAGE_RULE [[
Compile your program with the DLL runtime of the same kind as the DLLs
(/MD for a Release build of them, /MDd for a Debug one; never /MT or
/MTd) and the same _ITERATOR_DEBUG_LEVEL.]])
endif()
configure_file(cmake/README-windows.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${_ruvo_package_arch})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
