# diff, lint and merge out of memory exit 2, not 1 (out_of_memory_test.sh,
# under ulimit -v). Skipped in sanitizer builds.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(RUVO_BASH bash)
if(NOT RUVO_BASH)
  return()
endif()
add_test(NAME tool.review_out_of_memory
  COMMAND ${RUVO_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/out_of_memory_test.sh
    $<TARGET_FILE:ruvo_tagtool> ${CMAKE_CURRENT_BINARY_DIR}/out_of_memory)
set_tests_properties(tool.review_out_of_memory PROPERTIES
  LABELS tool SKIP_RETURN_CODE 77)
