# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686),
# its -posix thread variant so that std::thread exists. Programs run under
# Wine: CTest and test discovery start them through the emulator below.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(RUVO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${RUVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RUVO_MINGW_TRIPLE}-windres)

# Libraries and packages for the target only; extra roots (a cross-built
# GoogleTest, say) may be given with -DCMAKE_FIND_ROOT_PATH=...
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${RUVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(RUVO_WINE wine)
if(RUVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RUVO_WINE})
endif()
