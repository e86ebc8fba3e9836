# How the tool writes its output, tried on the real system by
# writing_test.sh: killed at every system call, interrupted, through
# /dev/stdout, standard output that is an input, with the old file's mode
# and owner, long names, refusals, a full disk.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(RUVO_BASH bash)
if(NOT RUVO_BASH)
  return()
endif()
foreach(case kills named_file interrupted mode_and_owner standard_output
             standard_output_is_input long_name read_only busy full_disk)
  add_test(NAME tool.writing.${case}
    COMMAND ${RUVO_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/writing_test.sh ${case}
      $<TARGET_FILE:ruvo_tagtool> ${CMAKE_CURRENT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/writing/${case})
  set_tests_properties(tool.writing.${case} PROPERTIES
    LABELS tool SKIP_REGULAR_EXPRESSION "SKIPPED: ")
endforeach()
