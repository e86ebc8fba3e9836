# diff's HTML page in headless Chromium (browser_review_test.py): every
# change shown with its mark and texts, nothing fetched. Skipped where
# Chromium is missing; CI installs Debian's chromium.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
# Debian's own Python, which has Debian's packages (openpyxl), before any
# other on the PATH.
find_program(RUVO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(RUVO_SYSTEM_PYTHON3 python3)
if(NOT RUVO_SYSTEM_PYTHON3)
  return()
endif()
add_test(NAME tool.browser.diff_page
  COMMAND ${RUVO_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/browser_review_test.py
    $<TARGET_FILE:ruvo_tagtool> ${CMAKE_CURRENT_SOURCE_DIR}/data
    ${CMAKE_CURRENT_BINARY_DIR}/browser)
set_tests_properties(tool.browser.diff_page PROPERTIES
  LABELS tool SKIP_RETURN_CODE 77 TIMEOUT 240)
