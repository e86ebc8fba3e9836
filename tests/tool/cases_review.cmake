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

# --- lint: formats and --ignore -------------------------------------------
tool_case(lint.ignored_kinds
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv --ignore empty-units,unknown-units,unknown-dcs-name,empty-dcs-name,stray-space,duplicate-dcs-name
  EXIT 1 VERDICT
  STDOUT "^lint.csv:3: index 1: duplicate model name \"feed.flow\" \\(first at index 0, line 2\\)\nlint.csv:6: index 4: the model name \"tab\\\\tin\" holds a control character \\(\\\\t\\)\nlint.csv:8: index 6: the model name is empty\nlint.csv: 3 findings in 8 tags\n$")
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
