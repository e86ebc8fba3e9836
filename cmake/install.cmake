# The installed CMake package (ruvo::Tag, ruvo::RTArchive, ruvo::mathla) and
# the pkg-config file.
include(CMakePackageConfigHelpers)
set(RUVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ruvo_Tag)

# Installed targets carry the names that add_subdirectory users see through
# the aliases: ruvo::Tag, not ruvo::ruvo_Tag.
set_target_properties(ruvo_Tag PROPERTIES EXPORT_NAME Tag)
set_target_properties(ruvo_RTArchive PROPERTIES EXPORT_NAME RTArchive)
set_target_properties(ruvo_mathla PROPERTIES EXPORT_NAME mathla)

install(EXPORT ruvo_TagTargets NAMESPACE ruvo:: DESTINATION ${RUVO_CMAKE_DIR})
configure_package_config_file(cmake/ruvo_TagConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ruvo_TagConfig.cmake
  INSTALL_DESTINATION ${RUVO_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/ruvo_TagConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ruvo_TagConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ruvo_TagConfigVersion.cmake
        DESTINATION ${RUVO_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so the file stays right
# when the tree is installed with `cmake --install --prefix` or moved.
set(_ruvo_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(RUVO_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH _ruvo_pc_up /prefix/${_ruvo_pc_dir} /prefix)
  string(REGEX REPLACE "/$" "" _ruvo_pc_up "${_ruvo_pc_up}")
  set(RUVO_PC_PREFIX "\${pcfiledir}/${_ruvo_pc_up}")
endif()
foreach(_ruvo_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${_ruvo_dir}})
    set(RUVO_PC_${_ruvo_dir} ${CMAKE_INSTALL_${_ruvo_dir}})
  else()
    set(RUVO_PC_${_ruvo_dir} "\${prefix}/${CMAKE_INSTALL_${_ruvo_dir}}")
  endif()
endforeach()
configure_file(cmake/ruvo_Tag.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ruvo_Tag.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ruvo_Tag.pc DESTINATION ${_ruvo_pc_dir})
