# Runs one case of cases.cmake: cmake -DCASE=<name> -DTOOL=<tool>
#   -DEMULATOR=<a|b|...> -DDATA=<fixtures> -DEXAMPLES=<examples>
#   -DSCRATCH=<directory of its own> -DRUVO_LISTS_WORKBOOKS=<ON|OFF>
#   -P run_case.cmake
#
# A case, in the table:
#   tool_case(<name>
#     [COPY <from> <to>]...       files put in place before the runs
#     [LINK SYMBOLIC|HARD <file> <link>]...  links made after the copies
#     RUN <argument>... [STDIN <file>]   one invocation; repeatable
#     [EXIT <status>]             of the last run; earlier runs must succeed
#     [VERDICT]                   the last run's status is a verdict (diff,
#                                 lint): it may print, and writes no errors
#     [REPORTS]                   the last run's standard error is a report
#                                 (merge's conflicts), not an error
#     [STDOUT <regex>]...         each must match the last run's output
#     [STDOUT_IS <file>]          the last run's output, byte for byte
#     [STDERR <regex>]...         each must match the last run's errors
#     [SAME <file> <file>]...     pairs of files that must be identical
#     [ONLY_FILES <name>...]      everything @WORK@ holds afterwards
#     [NEEDS <path>])             skipped when <path> is missing or emulated
# In arguments, @WORK@ is an empty directory of the case's own (also the
# working directory), @DATA@ the fixtures, @EXAMPLES@ examples/, @OUT@
# where run k leaves stdout.k and stderr.k, and @LONG_NAME@ a file name of
# 250 bytes.
#
# Whatever the case: a run that succeeds writes nothing to standard error
# but a warning ("ruvo_tagtool: warning: ...", which STDERR can check);
# one that fails writes one line there, starting "ruvo_tagtool", and
# nothing to standard output, unless its status is a VERDICT.
cmake_minimum_required(VERSION 3.21)

set(work ${SCRATCH}/work)
set(out ${SCRATCH}/out)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPEAT n 245 long_name)
string(APPEND long_name .tags)

function(fail why)
  message(FATAL_ERROR "case ${CASE}: ${why}")
endfunction()

function(expand text result)
  string(REPLACE "@WORK@" "${work}" text "${text}")
  string(REPLACE "@DATA@" "${DATA}" text "${text}")
  string(REPLACE "@EXAMPLES@" "${EXAMPLES}" text "${text}")
  string(REPLACE "@OUT@" "${out}" text "${text}")
  string(REPLACE "@LONG_NAME@" "${long_name}" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(same_bytes a b result)
  set(${result} FALSE PARENT_SCOPE)
  if(EXISTS "${a}" AND EXISTS "${b}")
    file(SHA256 "${a}" hash_a)
    file(SHA256 "${b}" hash_b)
    if(hash_a STREQUAL hash_b)
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Runs invocation k; leaves its status in `status` and the text of its
# outputs in `stdout` and `stderr`.
macro(run_tool k)
  set(input ${out}/empty)
  if(DEFINED stdin_${k})
    set(input "${stdin_${k}}")
  endif()
  execute_process(COMMAND ${emulator} ${TOOL} ${args_${k}}
    WORKING_DIRECTORY ${work}
    INPUT_FILE "${input}"
    OUTPUT_FILE ${out}/stdout.${k}
    ERROR_FILE ${out}/stderr.${k}
    RESULT_VARIABLE status)
  file(READ ${out}/stdout.${k} stdout)
  file(READ ${out}/stderr.${k} stderr)
  set(shown "run ${k} (ruvo_tagtool ${args_${k}})")
  set(report "\n--- stdout:\n${stdout}\n--- stderr:\n${stderr}")
endmacro()

function(tool_case name)
  if(NOT name STREQUAL CASE)
    return()
  endif()
  set_property(GLOBAL PROPERTY case_found TRUE)

  set(keywords COPY LINK RUN STDIN EXIT STDOUT STDOUT_IS STDERR SAME ONLY_FILES
               NEEDS VERDICT REPORTS)
  set(runs 0)
  set(key "")
  set(expect_EXIT 0)
  foreach(arg IN LISTS ARGN)
    if(arg IN_LIST keywords)
      set(key ${arg})
      if(key STREQUAL "RUN")
        math(EXPR runs "${runs} + 1")
        set(args_${runs} "")
      elseif(key STREQUAL "EXIT")
        set(expect_EXIT "")
      elseif(key STREQUAL "ONLY_FILES")
        set(check_files TRUE)
      elseif(key STREQUAL "VERDICT")
        set(verdict TRUE)
      elseif(key STREQUAL "REPORTS")
        set(reports TRUE)
      endif()
      continue()
    endif()
    expand("${arg}" arg)
    if(key STREQUAL "RUN")
      list(APPEND args_${runs} "${arg}")
    elseif(key STREQUAL "STDIN")
      set(stdin_${runs} "${arg}")
    elseif(key STREQUAL "")
      fail("\"${arg}\" comes before any keyword")
    else()
      list(APPEND expect_${key} "${arg}")
    endif()
  endforeach()
  if(runs EQUAL 0)
    fail("no RUN")
  endif()

  foreach(path IN LISTS expect_NEEDS)
    if(emulator OR NOT EXISTS "${path}")
      message("SKIPPED: needs ${path}, natively")
      return()
    endif()
  endforeach()

  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${work} ${out})
  file(WRITE ${out}/empty "")
  set(copies ${expect_COPY})
  while(copies)
    list(POP_FRONT copies from to)
    file(COPY_FILE "${from}" "${to}")
  endwhile()
  set(links ${expect_LINK})
  while(links)
    list(POP_FRONT links kind target link)
    if(kind STREQUAL "SYMBOLIC")
      file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
    else()
      file(CREATE_LINK "${target}" "${link}")
    endif()
  endwhile()

  foreach(k RANGE 1 ${runs})
    run_tool(${k})
    if(k EQUAL runs)
      break()
    endif()
    if(NOT status EQUAL 0 OR NOT (stderr STREQUAL "" OR stderr MATCHES
                                  "^ruvo_tagtool: warning: "))
      fail("${shown} should have succeeded quietly: status ${status}${report}")
    endif()
  endforeach()

  if(NOT status STREQUAL expect_EXIT)
    fail("${shown}: status ${status}, expected ${expect_EXIT}${report}")
  endif()
  if(status EQUAL 0 AND NOT stderr STREQUAL "" AND NOT reports AND
     NOT stderr MATCHES "^ruvo_tagtool: warning: ")
    fail("${shown} succeeded but wrote errors${report}")
  endif()
  if(verdict AND NOT stderr STREQUAL "" AND NOT reports)
    fail("${shown} gave a verdict but wrote errors${report}")
  endif()
  if(NOT status EQUAL 0 AND NOT verdict)
    if(NOT stderr MATCHES "^ruvo_tagtool[^\n]*\n$")
      fail("${shown}: errors are not one line from ruvo_tagtool${report}")
    endif()
    if(NOT stdout STREQUAL "")
      fail("${shown} failed but wrote output${report}")
    endif()
  endif()

  foreach(pattern IN LISTS expect_STDOUT)
    if(NOT stdout MATCHES "${pattern}")
      fail("${shown}: output does not match \"${pattern}\"${report}")
    endif()
  endforeach()
  foreach(pattern IN LISTS expect_STDERR)
    if(NOT stderr MATCHES "${pattern}")
      fail("${shown}: errors do not match \"${pattern}\"${report}")
    endif()
  endforeach()
  if(DEFINED expect_STDOUT_IS)
    same_bytes(${out}/stdout.${runs} "${expect_STDOUT_IS}" same)
    if(NOT same)
      fail("${shown}: output differs from ${expect_STDOUT_IS}${report}")
    endif()
  endif()

  set(pairs ${expect_SAME})
  while(pairs)
    list(POP_FRONT pairs a b)
    same_bytes("${a}" "${b}" same)
    if(NOT same)
      fail("${a} and ${b} differ (or one is missing)${report}")
    endif()
  endwhile()

  if(check_files)
    file(GLOB present LIST_DIRECTORIES true RELATIVE ${work} ${work}/*)
    list(SORT present)
    list(SORT expect_ONLY_FILES)
    if(NOT "${present}" STREQUAL "${expect_ONLY_FILES}")
      fail("the directory holds [${present}], expected [${expect_ONLY_FILES}]")
    endif()
  endif()
endfunction()

# The same files CMakeLists.txt registers the cases from; a case it
# registered that none of them defines here would pass without running.
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cases_lists.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cases_workbooks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cases_review.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cases_into.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cases_merge_rows.cmake)
get_property(found GLOBAL PROPERTY case_found)
if(NOT found)
  fail("no such case")
endif()
