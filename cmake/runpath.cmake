# ruvo_install_runpath(<target> <install-dir>)
#
# Installed, <target> (a program or library installed to <install-dir>) finds
# our libraries by a path relative to its own place: $ORIGIN on ELF systems,
# @loader_path on macOS. A prefix then works wherever it is installed or
# moved to, with no LD_LIBRARY_PATH. Windows finds DLLs beside the program
# (cmake/windows.cmake), so there is nothing to do there. An rpath the user
# gave (CMAKE_INSTALL_RPATH) is kept after ours.
function(ruvo_install_runpath target install_dir)
  if(WIN32)
    return()
  endif()
  if(APPLE)
    set(origin @loader_path)
  else()
    set(origin $ORIGIN)
  endif()
  cmake_path(ABSOLUTE_PATH install_dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX})
  file(RELATIVE_PATH to_libdir ${install_dir} ${CMAKE_INSTALL_FULL_LIBDIR})
  if(to_libdir)
    string(APPEND origin /${to_libdir})
  endif()
  get_target_property(given ${target} INSTALL_RPATH)
  if(given)
    set(origin ${origin} ${given})
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${origin}")
endfunction()
