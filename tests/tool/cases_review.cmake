# The review commands: diff's keys and reports, lint's kinds, merge and
# git-setup. run_case.cmake describes the table. data/review: old.csv and
# new.csv, two versions of a list with a DCS rename, a model rename, a units
# change, a removed, an added and a moved tag (one text holds markup, one a
# formula); diff*.out, changes.* what diff reports of them; base.csv,
# ours.csv, theirs.csv three versions for merge, merged.csv their merge,
# clash.csv one that changes ours' tag differently; theirs_clash.csv
# theirs.csv with clash.csv's change, merged_theirs.csv its merge settled
# for theirs, conflicts.* the conflict listed.
set(review_inputs COPY @DATA@/review/old.csv @WORK@/old.csv
                  COPY @DATA@/review/new.csv @WORK@/new.csv)
set(merge_inputs COPY @DATA@/review/base.csv @WORK@/base.csv
                 COPY @DATA@/review/ours.csv @WORK@/ours.csv
                 COPY @DATA@/review/theirs.csv @WORK@/theirs.csv)

# --- diff: keys, renames, reports ---------------------------------------
tool_case(diff.by_model_name ${review_inputs}
  RUN diff old.csv new.csv EXIT 1 VERDICT
  STDOUT_IS @DATA@/review/diff.out)
tool_case(diff.by_dcs_name ${review_inputs}
  RUN diff --key dcs old.csv new.csv EXIT 1 VERDICT
  STDOUT_IS @DATA@/review/diff_dcs.out)
tool_case(diff.same_by_dcs_name
  RUN diff --key=dcs @DATA@/tiny.tsv @DATA@/tiny.tags
  STDOUT "tiny.tags: the same 3 tags\n$")
foreach(format csv json html)
  tool_case(diff.${format}_report ${review_inputs}
    RUN diff old.csv new.csv --format ${format} -o @WORK@/changes.${format}
    EXIT 1 VERDICT
    SAME @WORK@/changes.${format} @DATA@/review/changes.${format}
    ONLY_FILES changes.${format} new.csv old.csv)
endforeach()
tool_case(diff.report_to_standard_output ${review_inputs}
  RUN diff old.csv new.csv --format csv EXIT 1 VERDICT
  STDOUT_IS @DATA@/review/changes.csv)
tool_case(diff.report_over_an_input_refused ${review_inputs}
  RUN diff old.csv new.csv --format csv -o new.csv EXIT 2
  STDERR "new.csv: cannot write it: it is the input new.csv"
  SAME @WORK@/new.csv @DATA@/review/new.csv)
tool_case(diff.failed_write_is_trouble ${review_inputs}
  RUN diff old.csv new.csv -o /dev/full EXIT 2
  STDERR "/dev/full: cannot write it: the disk is full" NEEDS /dev/full)
tool_case(diff.unknown_key RUN diff @DATA@/tiny.tags @DATA@/tiny.tags
  --key units EXIT 2 STDERR "unknown key \"units\"")
tool_case(diff.unknown_format RUN diff @DATA@/tiny.tags @DATA@/tiny.tags
  --format xlsx EXIT 2 STDERR "unknown report format \"xlsx\"")

# --- diff: placeholders, --quiet, --plain, the HTML's folding ------------
# hmi_old.csv and hmi_new.csv: tags whose DCS name and units are
# "<No Value>", as an HMI export writes them, and two named "TBD".
set(hmi_inputs COPY @DATA@/review/hmi_old.csv @WORK@/hmi_old.csv
               COPY @DATA@/review/hmi_new.csv @WORK@/hmi_new.csv)
tool_case(diff.no_rename_through_no_value ${hmi_inputs}
  RUN diff hmi_old.csv hmi_new.csv EXIT 1 VERDICT
  STDOUT "^removed \"spare.1\" \\(index 1, line 3\\): DCS name \"<No Value>\""
  STDOUT "\nrenamed \"spare.2\" → \"spare.5\" "
  STDOUT ": 1 removed, 2 added, 1 renamed, 0 changed, 0 moved, 2 unchanged\n$")
tool_case(diff.placeholders_given ${hmi_inputs}
  RUN diff hmi_old.csv hmi_new.csv --placeholder TBD --placeholder=N.A. -q
  EXIT 1 VERDICT
  STDOUT "^hmi_old.csv → hmi_new.csv: 2 removed, 3 added, 0 renamed, 0 changed, 0 moved, 2 unchanged\n$")
tool_case(diff.quiet ${review_inputs}
  RUN diff old.csv new.csv --quiet EXIT 1 VERDICT
  STDOUT "^old.csv → new.csv: 1 removed, 1 added, 1 renamed, 2 changed, 1 moved, 1 unchanged\n$")
tool_case(diff.plain_csv ${review_inputs}
  RUN diff old.csv new.csv --format csv --plain EXIT 1 VERDICT
  STDOUT "^kind,key,old index,new index,field,old text,new text\n"
  STDOUT "\nadded,reboiler.duty,,5,units,,=1\\+1\n")
tool_case(diff.all_rows ${review_inputs}
  RUN diff old.csv new.csv --format html --all-rows --context 0
  EXIT 1 VERDICT STDOUT "reflux.flow")
foreach(refused "--plain;csv" "--quiet;text" "--all-rows;html" "--context;html")
  list(GET refused 0 option)
  list(GET refused 1 format)
  string(REPLACE "-" "" name "${option}")
  set(value)
  if(option STREQUAL "--context")
    set(value 2)
  endif()
  tool_case(diff.${name}_needs_${format}
    RUN diff @DATA@/tiny.tags @DATA@/tiny.tags --format json ${option} ${value}
    EXIT 2 STDERR "${option} is for --format ${format}")
endforeach()
tool_case(diff.context_not_a_number
  RUN diff @DATA@/tiny.tags @DATA@/tiny.tags --format html --context 3x
  EXIT 2 STDERR "--context takes a number of rows, not \"3x\"")

# --- diff --all-columns: a change in another column is a change --------
# opc_old.csv and opc_new.csv: an OPC server's 17-column export of 40 tags;
# in new, one tag's Description changed, one's units and Description, one's
# Scan Rate alone (far from the others), and one moved with its Client
# Access changed. opc_columns.* what diff --all-columns reports.
set(opc_inputs COPY @DATA@/review/opc_old.csv @WORK@/opc_old.csv
               COPY @DATA@/review/opc_new.csv @WORK@/opc_new.csv)
set(opc_diff diff opc_old.csv opc_new.csv
    --columns "Address,Tag Name,Eng Units" --key dcs --all-columns)
foreach(report "text;opc_columns.out"
        "csv;opc_columns.csv;--format;csv"
        "plain_csv;opc_columns_plain.csv;--format;csv;--plain"
        "json;opc_columns.json;--format;json")
  list(POP_FRONT report name expected)
  tool_case(diff.all_columns.${name} ${opc_inputs}
    RUN ${opc_diff} ${report} EXIT 1 VERDICT
    STDOUT_IS @DATA@/review/${expected})
endforeach()
tool_case(diff.all_columns.quiet ${opc_inputs}
  RUN ${opc_diff} -q EXIT 1 VERDICT
  STDOUT "^opc_old.csv → opc_new.csv: 0 removed, 0 added, 0 renamed, 4 changed, 0 moved, 36 unchanged \\(1 renamed or changed tag moved too\\)\n$")
# The page: each tag changed in another column marked, linked from the
# top, shown with its context, its changed cells on a line under it.
tool_case(diff.all_columns.html ${opc_inputs}
  RUN ${opc_diff} --format html EXIT 1 VERDICT
  STDOUT "<summary>4 changes</summary>"
  STDOUT "<li><a href=\"#change-3\">changed &quot;Pumpe1&quot;</a></li>\n<li><a href=\"#change-4\">changed, moved &quot;Alarm2&quot;</a></li>"
  STDOUT "6 unchanged tags not shown \\(new index 11 to 16\\)</td></tr>\n<tr><td[^\n]*>17</td>[^\n]*\n<tr>[^\n]*\n<tr>[^\n]*\n<tr id=\"change-3\" class=\"changed\" data-kind=\"changed\">[^\n]*Pumpe1[^\n]*</tr>\n<tr class=\"changed columns\" data-kind=\"columns\">[^\n]*<span class=\"column\" data-column=\"Scan Rate\"><span class=\"name\">Scan Rate:</span> <span class=\"t\"><del>100</del> → <ins>250</ins>"
  STDOUT "12 unchanged tags not shown \\(new index 24 to 35\\)"
  STDOUT "<tr id=\"change-4\" class=\"changed\" data-kind=\"changed\"><td class=\"mark\" data-label=\"mark\">→ ⇅</td>")

# --- lint: formats and --ignore -------------------------------------------
tool_case(lint.ignored_kinds
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --ignore empty-units,unknown-units,unknown-dcs-name,empty-dcs-name,stray-space,duplicate-dcs-name
  EXIT 1 VERDICT
  STDOUT "^lint.csv:3: index 1: duplicate model name \"feed.flow\" \\(first at index 0, line 2\\)\nlint.csv:6: index 4: the model name \"tab\\\\tin\" holds a control character \\(\\\\t\\)\nlint.csv:8: index 6: the model name is empty\nlint.csv: 3 findings in 8 tags: 1 empty-model-name, 1 duplicate-model-name, 1 control-character\n$")
tool_case(lint.everything_ignored
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --ignore empty-units,unknown-units,unknown-dcs-name,empty-dcs-name,stray-space,duplicate-dcs-name,duplicate-model-name,control-character,empty-model-name
  STDOUT "^lint.csv: no findings in 8 tags\n$")
tool_case(lint.json_report
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --format json -o @WORK@/lint.json EXIT 1 VERDICT
  SAME @WORK@/lint.json @DATA@/review/lint.json)
tool_case(lint.csv_report
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --format csv EXIT 1 VERDICT
  STDOUT_IS @DATA@/review/lint.csv)
tool_case(lint.placeholders_are_no_duplicates ${hmi_inputs}
  RUN lint hmi_new.csv EXIT 1 VERDICT
  STDOUT "^hmi_new.csv:5: index 3: duplicate DCS name \"TBD\" \\(first at index 2, line 4\\)\nhmi_new.csv: 1 finding in 5 tags: 1 duplicate-dcs-name\n$")
tool_case(lint.placeholder_given ${hmi_inputs}
  RUN lint hmi_new.csv --placeholder TBD
  STDOUT "^hmi_new.csv: no findings in 5 tags\n$")
tool_case(lint.quiet
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv -q EXIT 1 VERDICT
  STDOUT "^lint.csv: 11 findings in 8 tags: 1 empty-model-name, [^\n]*, 1 unknown-units\n$")
tool_case(lint.plain_csv
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --format csv --plain EXIT 1 VERDICT
  STDOUT "^kind,index,line,field,text,message\n"
  STDOUT "\nstray-space,3,5,model name, lead,")
# A kind of many findings shows its first five and a line for the rest:
# plc_tags.csv is a PLC tag table whose comments, read as the units, are
# empty in each of its 13 tags; one address repeats.
set(plc_lint COPY @DATA@/review/plc_tags.csv @WORK@/plc_tags.csv
    RUN lint plc_tags.csv --columns "Name,Logical Address,Comment")
set(plc_unknown "the units are empty\n")
# Read without units ("-"), every tag holds the default "Unknown": that is
# no finding, as the list has nothing to mend.
tool_case(lint.no_such_column_is_no_finding
  COPY @DATA@/review/plc_tags.csv @WORK@/plc_tags.csv
  RUN lint plc_tags.csv --columns "Name,Logical Address,-" -q EXIT 1 VERDICT
  STDOUT "^plc_tags.csv: 1 finding in 13 tags: 1 duplicate-dcs-name\n$")
tool_case(lint.many_of_a_kind_folded ${plc_lint} EXIT 1 VERDICT
  STDOUT "^plc_tags.csv:2: index 0: ${plc_unknown}plc_tags.csv:3: index 1: ${plc_unknown}plc_tags.csv:4: index 2: ${plc_unknown}plc_tags.csv:5: index 3: ${plc_unknown}plc_tags.csv:6: index 4: ${plc_unknown}plc_tags.csv:14: index 12: duplicate DCS name \"%M14.1\" \\(first at index 8, line 10\\)\nplc_tags.csv: 8 more empty-units findings not shown \\(--all shows every finding, as --format csv and json do\\)\nplc_tags.csv: 14 findings in 13 tags: 1 duplicate-dcs-name, 13 empty-units\n$")
tool_case(lint.many_of_a_kind_all ${plc_lint} --all EXIT 1 VERDICT
  STDOUT "\nplc_tags.csv:13: index 11: ${plc_unknown}plc_tags.csv:14: index 12: duplicate DCS name [^\n]*\nplc_tags.csv:14: index 12: ${plc_unknown}plc_tags.csv: 14 findings")
tool_case(lint.many_of_a_kind_csv_whole ${plc_lint} --format csv EXIT 1 VERDICT
  STDOUT "\nempty-units,12,14,units,,")
foreach(refused "--format;json;--all;--all is for --format text"
        "--all;-q;--all and --quiet ask for opposites")
  list(POP_BACK refused message)
  string(MAKE_C_IDENTIFIER "${refused}" name)
  tool_case(lint.usage${name} ${plc_lint} ${refused} EXIT 2
    STDERR "${message}" ONLY_FILES plc_tags.csv)
endforeach()
tool_case(lint.unknown_kind RUN lint @DATA@/tiny.tags --ignore empty-unit
  EXIT 2 STDERR "unknown finding kind \"empty-unit\"")
tool_case(lint.no_html RUN lint @DATA@/tiny.tags --format html
  EXIT 2 STDERR "unknown report format \"html\"")

# --- merge ----------------------------------------------------------------
tool_case(merge.lists ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o @WORK@/merged.csv
  SAME @WORK@/merged.csv @DATA@/review/merged.csv)
# OUT named by its full path: under Wine the file writer cannot replace a
# file named by a relative path.
tool_case(merge.into_ours ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o @WORK@/ours.csv
  SAME @WORK@/ours.csv @DATA@/review/merged.csv)
# Archives merge into an archive, the one the tool stores for those tags.
tool_case(merge.archives
  RUN import @DATA@/review/base.csv -o @WORK@/base.tags
  RUN import @DATA@/review/ours.csv -o @WORK@/ours.tags
  RUN import @DATA@/review/theirs.csv -o @WORK@/theirs.tags
  RUN import @DATA@/review/merged.csv -o @WORK@/expected.tags
  RUN merge base.tags ours.tags theirs.tags -o @WORK@/ours.tags
  SAME @WORK@/ours.tags @WORK@/expected.tags)
# A conflict: every clean change merged, ours' text at the conflict, the
# conflict listed, exit 1 (git then marks the file conflicted).
foreach(suffix csv json)
  tool_case(merge.conflict_written_and_listed_as_${suffix} ${merge_inputs}
    COPY @DATA@/review/theirs_clash.csv @WORK@/theirs_clash.csv
    RUN merge base.csv ours.csv theirs_clash.csv -o @WORK@/ours.csv
        --conflicts @WORK@/conflicts.${suffix}
    EXIT 1 VERDICT REPORTS
    STDERR "^conflict: key \"temp\": ours units \"K\" , theirs units \"degF\"\n$"
    SAME @WORK@/ours.csv @DATA@/review/merged.csv
    SAME @WORK@/conflicts.${suffix} @DATA@/review/conflicts.${suffix})
endforeach()
tool_case(merge.conflict_settled_for_theirs ${merge_inputs}
  COPY @DATA@/review/theirs_clash.csv @WORK@/theirs_clash.csv
  RUN merge base.csv ours.csv theirs_clash.csv -o @WORK@/ours.csv
      --favor theirs
  EXIT 0 REPORTS
  STDERR "^1 conflict settled for theirs:\nconflict: key \"temp\""
  SAME @WORK@/ours.csv @DATA@/review/merged_theirs.csv)
# flood_*.csv: 150 tags whose units both sides changed differently.
tool_case(merge.conflict_flood_cut_short
  RUN merge @DATA@/review/flood_base.csv @DATA@/review/flood_ours.csv
      @DATA@/review/flood_theirs.csv -o @WORK@/out.csv
  EXIT 1 VERDICT REPORTS
  STDERR "conflict: key \"t99\": ours units \"o\" , theirs units \"t\"\n\\.\\.\\. and 50 conflicts more \\(--conflicts FILE lists them all\\)\n$"
  SAME @WORK@/out.csv @DATA@/review/flood_ours.csv)
tool_case(merge.conflicts_file_by_suffix ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o @WORK@/out.csv
      --conflicts @WORK@/conflicts.txt
  EXIT 2 STDERR "--conflicts needs a file ending in .csv or .json"
  ONLY_FILES base.csv ours.csv theirs.csv)
tool_case(merge.conflicts_file_is_out ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o @WORK@/out.csv
      --conflicts @WORK@/out.csv
  EXIT 2 STDERR "--conflicts [^\n]*out.csv is OUT itself: give the conflict list a file of its own"
  ONLY_FILES base.csv ours.csv theirs.csv)
tool_case(merge.unknown_favor ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o @WORK@/out.csv --favor mine
  EXIT 2 STDERR "unknown --favor \"mine\" \\(expected ours or theirs\\)")
# Archives in conflict: the archive of the merge, ours' text at the
# conflict.
tool_case(merge.archives_in_conflict
  RUN import @DATA@/review/base.csv -o @WORK@/base.tags
  RUN import @DATA@/review/ours.csv -o @WORK@/ours.tags
  RUN import @DATA@/review/theirs_clash.csv -o @WORK@/theirs.tags
  RUN import @DATA@/review/merged.csv -o @WORK@/expected.tags
  RUN merge base.tags ours.tags theirs.tags -o @WORK@/ours.tags
  EXIT 1 VERDICT REPORTS
  SAME @WORK@/ours.tags @WORK@/expected.tags)
tool_case(merge.over_base_or_theirs_refused ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv -o theirs.csv EXIT 2
  STDERR "theirs.csv: cannot write it: it is the input theirs.csv"
  SAME @WORK@/theirs.csv @DATA@/review/theirs.csv)
tool_case(merge.over_base_by_another_name_refused ${merge_inputs}
  RUN merge ./base.csv ours.csv theirs.csv -o @WORK@/base.csv EXIT 2
  STDERR "cannot write it: it is the input ./base.csv"
  SAME @WORK@/base.csv @DATA@/review/base.csv)
tool_case(merge.missing_output ${merge_inputs}
  RUN merge base.csv ours.csv theirs.csv EXIT 2 STDERR "merge: missing -o OUT")
tool_case(merge.unreadable_input ${merge_inputs}
  RUN merge base.csv ours.csv absent.csv -o out.csv EXIT 2
  STDERR "absent.csv: cannot open it")

# --- git-setup ------------------------------------------------------------
tool_case(git_setup.prints_the_lines
  RUN git-setup STDOUT_IS @DATA@/review/git-setup.out)
