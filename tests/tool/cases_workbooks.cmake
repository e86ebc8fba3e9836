# The tool's cases for workbooks in a build that reads them: the fixtures of
# three writers (tests/workbooks/data) import as the same tags, and an
# exported workbook imports back as the archive it came from.
if(NOT RUVO_LISTS_WORKBOOKS)
  return()
endif()

set(workbooks @DATA@/../../workbooks/data)
foreach(file openpyxl.xlsx xlsxwriter.xlsx libreoffice.xlsx)
  string(MAKE_C_IDENTIFIER "${file}" id)
  tool_case(workbooks.same_tags_as_the_ods.${id}
    RUN import ${workbooks}/libreoffice.ods --columns Tag,Description,EngUnits
        -o @WORK@/ods.tags
    RUN import ${workbooks}/${file} --columns Tag,Description,EngUnits
        -o @WORK@/x.tags
    SAME @WORK@/x.tags @WORK@/ods.tags)
endforeach()
tool_case(workbooks.second_sheet_by_name
  RUN import ${workbooks}/xlsxwriter_inline.xlsx --sheet Notes --no-header
      -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tNote\tDCS Name:\t\tUnits:\t\nName:\tsecond sheet\tDCS Name:\t7\tUnits:\t\n$")
tool_case(workbooks.formula_without_saved_value
  RUN import ${workbooks}/openpyxl_formula.xlsx --columns Tag,Description,EngUnits
      -o @WORK@/x.tags EXIT 1
  STDERR "openpyxl_formula.xlsx: cell D8 holds a formula whose value was never saved"
  ONLY_FILES)
tool_case(workbooks.export_and_import_again
  RUN import @DATA@/lists/dcs_export.csv --columns Tag,Description,EngUnits
      -o @WORK@/x.tags
  RUN export @WORK@/x.tags -o @WORK@/x.xlsx
  RUN import @WORK@/x.xlsx -o @WORK@/y.tags
  SAME @WORK@/x.tags @WORK@/y.tags)

# More tags than a sheet's rows below the header is refused from the count
# in the archive, before the archive is loaded: many_tags.tags says it holds
# 1048576 and then ends (its load would call it damaged); sheet_of_tags.tags
# says 1048575, which fits, and so is loaded, and refused as damaged.
tool_case(workbooks.export_more_tags_than_a_sheet_holds
  RUN export @DATA@/many_tags.tags -o @WORK@/x.xlsx EXIT 1
  STDERR "many_tags.tags: holds 1048576 tags, more than a workbook's sheet holds \\(1048575 rows below the header\\): write CSV"
  ONLY_FILES)
tool_case(workbooks.export_as_many_tags_as_a_sheet_holds
  RUN export @DATA@/sheet_of_tags.tags -o @WORK@/x.xlsx EXIT 1
  STDERR "sheet_of_tags.tags: damaged tag archive: end of data" ONLY_FILES)
# merge writes the kind of workbook OURS was read as, by its bytes: git's
# %A has no suffix. An .ods (which nothing here writes) is refused, OURS
# left as it was.
tool_case(workbooks.merge_into_an_xlsx_without_suffix
  RUN import @DATA@/review/ours.csv -o @WORK@/ours.tags
  RUN export @WORK@/ours.tags --format xlsx -o @WORK@/merge_file_ours
  RUN merge @DATA@/review/base.csv @WORK@/merge_file_ours
      @DATA@/review/theirs.csv -o @WORK@/merge_file_ours
  RUN import @WORK@/merge_file_ours --sheet Tags -o @WORK@/got.tags
  RUN import @DATA@/review/merged.csv -o @WORK@/expected.tags
  SAME @WORK@/got.tags @WORK@/expected.tags)
# ...and says that the workbook holds texts only.
tool_case(workbooks.merge_into_an_xlsx_says_it_keeps_texts
  RUN import @DATA@/review/ours.csv -o @WORK@/ours.tags
  RUN export @WORK@/ours.tags --format xlsx -o @WORK@/merge_file_ours
  RUN merge @DATA@/review/base.csv @WORK@/merge_file_ours
      @DATA@/review/theirs.csv -o @WORK@/merge_file_ours
  STDERR "^ruvo_tagtool: warning: [^\n]*merge_file_ours: the workbook written holds the sheet's cells as texts: formatting and formulas are not kept\n$")
# The merge writes one sheet: a workbook OURS with another sheet that holds
# anything is refused, not written without it.
tool_case(workbooks.merge_into_an_xlsx_of_two_sheets_refused
  COPY ${workbooks}/openpyxl.xlsx @WORK@/merge_file_ours
  RUN merge --columns Tag,Description,EngUnits ${workbooks}/openpyxl.xlsx
      @WORK@/merge_file_ours ${workbooks}/openpyxl.xlsx
      -o @WORK@/merge_file_ours
  EXIT 2
  STDERR "merge_file_ours: holds the sheet \"Notes\" besides the sheet merged \\(\"Tags\"\\), which merge would drop"
  SAME @WORK@/merge_file_ours ${workbooks}/openpyxl.xlsx)
tool_case(workbooks.merge_into_an_ods_refused
  COPY ${workbooks}/libreoffice.ods @WORK@/merge_file_ours
  RUN merge --columns Tag,Description,EngUnits ${workbooks}/libreoffice.ods
      @WORK@/merge_file_ours ${workbooks}/libreoffice.ods
      -o @WORK@/merge_file_ours
  EXIT 2
  STDERR "merge_file_ours: is an OpenDocument spreadsheet \\(.ods\\), which merge cannot write"
  SAME @WORK@/merge_file_ours ${workbooks}/libreoffice.ods)
