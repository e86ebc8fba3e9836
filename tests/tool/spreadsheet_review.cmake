# diff's CSV report opened in LibreOffice (spreadsheet_review_test.py):
# every text shown as it is, none taken for a number, a date or a formula.
# Registered only where soffice runs natively (CI installs it).
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(RUVO_SOFFICE soffice)
# Debian's own Python, which has Debian's packages (openpyxl), before any
# other on the PATH.
find_program(RUVO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(RUVO_SYSTEM_PYTHON3 python3)
if(NOT RUVO_SOFFICE OR NOT RUVO_SYSTEM_PYTHON3)
  return()
endif()
add_test(NAME tool.spreadsheet_review_csv
  COMMAND ${RUVO_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/spreadsheet_review_test.py
    $<TARGET_FILE:ruvo_tagtool> ${RUVO_SOFFICE} ${CMAKE_CURRENT_SOURCE_DIR}/data
    ${CMAKE_CURRENT_BINARY_DIR}/spreadsheet_review)
set_tests_properties(tool.spreadsheet_review_csv PROPERTIES
  LABELS "tool;spreadsheet" TIMEOUT 300 SKIP_RETURN_CODE 77)
