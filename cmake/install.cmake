# The installed CMake package: ruvo::Tag, ruvo::RTArchive and ruvo::mathla.
include(CMakePackageConfigHelpers)
set(RUVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ruvo_Tag)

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

configure_file(cmake/ruvo_Tag.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ruvo_Tag.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ruvo_Tag.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
