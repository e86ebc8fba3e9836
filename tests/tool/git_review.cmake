# Tag archives under real git: diffs through textconv and merges through
# the merge driver, set up by git-setup (git_review_test.sh). Skipped where
# git is missing.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
find_program(RUVO_BASH bash)
if(NOT RUVO_BASH)
  return()
endif()
foreach(case textconv merge conflict apply unreadable)
  add_test(NAME tool.git.${case}
    COMMAND ${RUVO_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/git_review_test.sh ${case}
      $<TARGET_FILE:ruvo_tagtool> ${CMAKE_CURRENT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/git/${case})
  set_tests_properties(tool.git.${case} PROPERTIES
    LABELS tool SKIP_RETURN_CODE 77)
endforeach()

# git-setup --apply in repositories of every shape git knows, its refusals
# (git_setup_test.sh).
foreach(case links worktree git_dir command)
  add_test(NAME tool.git_setup.${case}
    COMMAND ${RUVO_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/git_setup_test.sh ${case}
      $<TARGET_FILE:ruvo_tagtool> ${CMAKE_CURRENT_BINARY_DIR}/git_setup/${case})
  set_tests_properties(tool.git_setup.${case} PROPERTIES
    LABELS tool SKIP_RETURN_CODE 77)
endforeach()
