# merge of lists, row by row: every column of OURS merged by header name
# and written in OURS' form. data/merge_rows: base.csv, ours.csv and
# theirs.csv, ';'-separated CSV with a byte-order mark and CR LF, five
# columns (Tag, Address, Unit, Description, Owner); ours changes a
# description and a unit, theirs an owner, removes a row and adds one;
# merged.csv their merge. theirs_clash.csv changes ours' description
# differently, theirs_moved.csv is theirs.csv with its columns in another
# order, theirs_extra.csv has a column OURS has not, theirs_first.csv adds
# a row above all the others (merged_first.csv the merge).
set(rows_inputs COPY @DATA@/merge_rows/base.csv @WORK@/base.csv
                COPY @DATA@/merge_rows/ours.csv @WORK@/ours.csv
                COPY @DATA@/merge_rows/theirs.csv @WORK@/theirs.csv)
set(rows_columns --columns Tag,Address,Unit)

tool_case(merge_rows.every_column_in_ours_form ${rows_inputs}
  RUN merge ${rows_columns} base.csv ours.csv theirs.csv -o @WORK@/ours.csv
  SAME @WORK@/ours.csv @DATA@/merge_rows/merged.csv)
tool_case(merge_rows.columns_matched_by_name ${rows_inputs}
  RUN merge ${rows_columns} base.csv ours.csv
      @DATA@/merge_rows/theirs_moved.csv -o @WORK@/ours.csv
  SAME @WORK@/ours.csv @DATA@/merge_rows/merged.csv)
tool_case(merge_rows.conflict_in_another_column ${rows_inputs}
  RUN merge ${rows_columns} base.csv ours.csv
      @DATA@/merge_rows/theirs_clash.csv -o @WORK@/ours.csv
  EXIT 1 VERDICT REPORTS
  STDERR "^conflict: key \"FIC-101\": ours Description \"Feed flow [(]main[)]\" , theirs Description \"Feed\"\n$"
  SAME @WORK@/ours.csv @DATA@/merge_rows/merged.csv)
tool_case(merge_rows.a_column_ours_lacks_refused ${rows_inputs}
  RUN merge ${rows_columns} base.csv ours.csv
      @DATA@/merge_rows/theirs_extra.csv -o @WORK@/ours.csv
  EXIT 2
  STDERR "theirs_extra.csv: has a column \"Notes\" that OURS [(]ours.csv[)] has not: the merge would drop it"
  SAME @WORK@/ours.csv @DATA@/merge_rows/ours.csv)
# An archive BASE and THEIRS fill OURS' three tag columns; its other
# columns stay OURS'.
tool_case(merge_rows.archives_into_a_list ${rows_inputs}
  RUN import ${rows_columns} base.csv -o @WORK@/base.tags
  RUN import ${rows_columns} theirs.csv -o @WORK@/theirs.tags
  RUN merge ${rows_columns} base.tags ours.csv theirs.tags -o @WORK@/out.csv
  RUN import ${rows_columns} @WORK@/out.csv -o @WORK@/out.tags
  RUN import ${rows_columns} @DATA@/merge_rows/merged.csv -o @WORK@/merged.tags
  SAME @WORK@/out.tags @WORK@/merged.tags)
# A row THEIRS adds above every other comes after OURS' header, not above it.
tool_case(merge_rows.a_row_added_first_comes_after_the_header ${rows_inputs}
  RUN merge ${rows_columns} base.csv ours.csv
      @DATA@/merge_rows/theirs_first.csv -o @WORK@/ours.csv
  SAME @WORK@/ours.csv @DATA@/merge_rows/merged_first.csv)
