# A real spreadsheet program in the loop: an export goes through LibreOffice
# (.xlsx, then CSV and tab-separated text) and must import as the same tags.
# Registered only where soffice runs natively (CI installs it).
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(RUVO_SOFFICE soffice)
if(NOT RUVO_SOFFICE)
  message(STATUS "soffice not found: the spreadsheet round trip is left out")
  return()
endif()
add_test(NAME tool.spreadsheet_roundtrip
  COMMAND ${CMAKE_COMMAND}
    "-DTOOL=$<TARGET_FILE:ruvo_tagtool>" -DSOFFICE=${RUVO_SOFFICE}
    -DLIST=${CMAKE_CURRENT_SOURCE_DIR}/data/lists/roundtrip.csv
    -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/spreadsheet
    -P ${CMAKE_CURRENT_SOURCE_DIR}/spreadsheet_roundtrip.cmake)
set_tests_properties(tool.spreadsheet_roundtrip PROPERTIES
  LABELS "tool;spreadsheet" TIMEOUT 300)
