# cmake -DTOOL=<ruvo_tagtool> -DSOFFICE=<soffice> -DLIST=<list.csv>
#   -DSCRATCH=<directory> -P spreadsheet_roundtrip.cmake
#
# Imports LIST, exports the archive as CSV, has LibreOffice open that as a
# sheet (every column as text, so that nothing is taken for a number) and
# save it as .xlsx, then save the .xlsx as CSV and as tab-separated text;
# each import of those must give the same archive. LIST holds no CR, which
# a spreadsheet turns into LF, and no row of empty cells, which it drops
# (nor one of spaces and tabs, which it saves unquoted, as a blank line).
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/csv ${SCRATCH}/tsv)
# A profile of its own: LibreOffice must not find or leave settings of a
# user's, nor wait on another instance's lock.
set(profile "-env:UserInstallation=file://${SCRATCH}/profile")
set(to "csv:Text - txt - csv (StarCalc)")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SCRATCH}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${out}\n${err}")
  endif()
endfunction()

function(same a b)
  file(SHA256 ${a} hash_a)
  file(SHA256 ${b} hash_b)
  if(NOT hash_a STREQUAL hash_b)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

run(${TOOL} import ${LIST} -o tags.tags)
run(${TOOL} export tags.tags -o sheet.csv)
# Import options: comma, quote, UTF-8, from line 1, columns 1-3 as text,
# language 0, quoted fields as text, no special numbers.
run(${SOFFICE} ${profile} --headless
  "--infilter=CSV:44,34,76,1,1/2/2/2/3/2,0,true,false"
  --convert-to xlsx --outdir ${SCRATCH} sheet.csv)
run(${SOFFICE} ${profile} --headless
  "--convert-to" "${to}:44,34,76,1,,0,false,true,true"
  --outdir ${SCRATCH}/csv sheet.xlsx)
run(${SOFFICE} ${profile} --headless
  "--convert-to" "${to}:9,34,76,1,,0,false,true,true"
  --outdir ${SCRATCH}/tsv sheet.xlsx)

run(${TOOL} import csv/sheet.csv -o from_csv.tags)
run(${TOOL} import tsv/sheet.csv --format tsv -o from_tsv.tags)
same(${SCRATCH}/tags.tags ${SCRATCH}/from_csv.tags)
same(${SCRATCH}/tags.tags ${SCRATCH}/from_tsv.tags)
message(STATUS "the same tags after LibreOffice, as CSV and as TSV")
