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

# export's warning of the texts a spreadsheet changes, against LibreOffice
# (spreadsheet_hazards_test.py).
find_program(RUVO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(RUVO_SYSTEM_PYTHON3 python3)
if(RUVO_SYSTEM_PYTHON3)
  add_test(NAME tool.spreadsheet_hazards
    COMMAND ${RUVO_SYSTEM_PYTHON3}
      ${CMAKE_CURRENT_SOURCE_DIR}/spreadsheet_hazards_test.py
      $<TARGET_FILE:ruvo_tagtool> ${RUVO_SOFFICE}
      ${CMAKE_CURRENT_BINARY_DIR}/spreadsheet_hazards)
  set_tests_properties(tool.spreadsheet_hazards PROPERTIES
    LABELS "tool;spreadsheet" TIMEOUT 300)
endif()
