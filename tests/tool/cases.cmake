# The table of ruvo_tagtool cases; run_case.cmake describes the keywords.
#
# Fixtures in data/: tiny.tsv lists three tags whose longest model name,
# DCS name and units differ in length (9, 11, 6); tiny.tags is its archive
# and tiny.dump its dump. The damaged archives are tiny.tags altered:
#   truncated.tags       cut after 45 bytes, inside the first text's length
#   bad_magic.tags       first byte "X"
#   newer_version.tags   layout version 2
#   negative_count.tags  tag count -1
#   end_marker.tags      "<eNdTagArray>" for the end marker
#   trailing.tags        "more\n" after the array (still sound)
# and not_tags.tags (the header and a text "hello"), long_text.tags (a tag
# array of one tag whose model name is 1024 bytes), empty.tags (no bytes),
# lfs_pointer.tags (what Git LFS commits in place of a file), and
# many_tags.tags and sheet_of_tags.tags (cases_workbooks.cmake).

# --- usage errors: status 2, a hint at --help ---------------------------
tool_case(usage.no_command RUN EXIT 2
  STDERR "^ruvo_tagtool: missing command \\(see 'ruvo_tagtool --help'\\)")
tool_case(usage.unknown_command RUN frobnicate EXIT 2
  STDERR "unknown command \"frobnicate\"")
tool_case(usage.unknown_option RUN dump --verbose @DATA@/tiny.tags EXIT 2
  STDERR "^ruvo_tagtool dump: unknown option --verbose \\(see 'ruvo_tagtool dump --help'\\)")
tool_case(usage.no_archive RUN dump EXIT 2 STDERR "dump: missing ARCHIVE")
tool_case(usage.two_archives RUN info @DATA@/tiny.tags @DATA@/tiny.tags
  EXIT 2 STDERR "info: expects one ARCHIVE")
tool_case(usage.import_without_output RUN import @DATA@/tiny.tsv EXIT 2
  STDERR "import: missing -o ARCHIVE")
tool_case(usage.output_without_value RUN import @DATA@/tiny.tsv -o EXIT 2
  STDERR "import: -o needs a value")
tool_case(usage.output_twice
  RUN import @DATA@/tiny.tsv -o @WORK@/a.tags --output=@WORK@/b.tags
  EXIT 2 STDERR "--output given more than once" ONLY_FILES)
tool_case(usage.select_without_mask
  RUN select @DATA@/tiny.tags -o @WORK@/out.tags EXIT 2
  STDERR "select: needs one of --mask, --mask-file and --match")
tool_case(usage.select_with_both_masks
  RUN select @DATA@/tiny.tags --mask 1,0,1 --mask-file @DATA@/mask.txt
      -o @WORK@/out.tags
  EXIT 2 STDERR "needs one of --mask, --mask-file and --match")
tool_case(usage.mask_not_integers
  RUN select @DATA@/tiny.tags --mask 1,x,1 -o @WORK@/out.tags EXIT 2
  STDERR "--mask entry \"x\" is not an integer" ONLY_FILES)
# A sign is one '+' or one '-' before the digits, as in C++ source.
foreach(malformed plus_minus|+-1 minus_plus|-+1 two_plus|++1 plus_alone|+
                  minus_alone|- plus_after|1+)
  string(REPLACE "|" ";" malformed "${malformed}")
  list(GET malformed 0 name)
  list(GET malformed 1 entry)
  string(REPLACE "+" "[+]" pattern "${entry}")
  tool_case(usage.mask_malformed_sign.${name}
    RUN select @DATA@/tiny.tags --mask=1,${entry},1 -o @WORK@/out.tags EXIT 2
    STDERR "--mask entry \"${pattern}\" is not an integer" ONLY_FILES)
endforeach()
tool_case(usage.archive_and_mask_both_stdin
  RUN select - --mask-file - -o @WORK@/out.tags STDIN @DATA@/tiny.tags
  EXIT 2 STDERR "cannot both be standard input")

# --- help: status 0, on standard output ---------------------------------
tool_case(help.tool RUN --help
  STDOUT "^usage: ruvo_tagtool COMMAND" STDOUT "\n  import  " STDOUT "\n  dump  "
  STDOUT "\n  info  " STDOUT "\n  select  " STDOUT "\n  check  "
  STDOUT "Exit status: 0 success, 1 damaged or refused data, 2 usage error")
tool_case(help.import RUN import --help
  STDOUT "^usage: ruvo_tagtool import LIST -o ARCHIVE \\[--format csv\\|tsv\\]\n")
tool_case(help.dump RUN dump -h
  STDOUT "^usage: ruvo_tagtool dump ARCHIVE \\[--textconv\\]\n")
tool_case(help.info RUN help info STDOUT "^usage: ruvo_tagtool info ARCHIVE\n")
tool_case(help.select RUN select --help
  STDOUT "^usage: ruvo_tagtool select ARCHIVE \\(--mask LIST \\| --mask-file FILE\\) -o OUT\n")
tool_case(help.check RUN check --help STDOUT "^usage: ruvo_tagtool check ARCHIVE\n")

# --- reading lists -------------------------------------------------------
tool_case(import.header_skipped
  RUN import @DATA@/tiny.tsv -o @WORK@/tiny.tags
  RUN dump @WORK@/tiny.tags STDOUT_IS @DATA@/tiny.dump ONLY_FILES tiny.tags)
tool_case(import.crlf_blank_lines_and_empty_trailing_columns
  RUN import @DATA@/windows.tsv -o @WORK@/tiny.tags
  RUN dump @WORK@/tiny.tags STDOUT_IS @DATA@/tiny.dump)
tool_case(import.dump_format
  RUN import @DATA@/tiny.dump -o @WORK@/tiny.tags
  SAME @WORK@/tiny.tags @DATA@/tiny.tags)
tool_case(import.stdin_to_stdout
  RUN import - -o - STDIN @DATA@/tiny.tsv
  STDOUT_IS @DATA@/tiny.tags)
tool_case(import.empty_list
  RUN import @OUT@/empty -o @WORK@/none.tags
  RUN info @WORK@/none.tags STDOUT "^tags: 0\n")
tool_case(import.missing_list RUN import @WORK@/absent.tsv -o @WORK@/x.tags
  EXIT 1 STDERR "absent.tsv: cannot open it: " ONLY_FILES)
tool_case(import.two_columns
  RUN import @DATA@/bad_columns.tsv --no-header -o @WORK@/x.tags
  EXIT 1 STDERR "bad_columns.tsv: line 2: has 2 columns" ONLY_FILES)
tool_case(import.text_too_long_to_load_back
  RUN import @DATA@/long_text.tsv --no-header -o @WORK@/x.tags EXIT 1
  STDERR "long_text.tsv: line 2: the model name is 1024 bytes long; a tag text holds at most 1023"
  ONLY_FILES)
# Not "nul.tsv": NUL, with any extension, is a device name on Windows.
tool_case(import.nul_byte
  RUN import @DATA@/nul_byte.tsv --no-header -o @WORK@/x.tags EXIT 1
  STDERR "nul_byte.tsv: line 2: the model name holds a NUL byte")
tool_case(import.broken_dump_line RUN import @DATA@/bad_dump.txt -o @WORK@/x.tags
  EXIT 1 STDERR "bad_dump.txt: line 2: not a dump line")

# --- looking inside archives ---------------------------------------------
tool_case(dump.file RUN dump @DATA@/tiny.tags STDOUT_IS @DATA@/tiny.dump)
tool_case(dump.stdin RUN dump - STDIN @DATA@/tiny.tags STDOUT_IS @DATA@/tiny.dump)
# As git's textconv: a tag a line whatever its texts (review/forged.csv
# holds a model name with a line feed and a forged "Name:", a backslash and
# a tab), read back by import; what is no sound archive is a note, with
# status 0.
tool_case(dump.textconv
  RUN import @DATA@/review/forged.csv -o @WORK@/forged.tags
  RUN dump --textconv @WORK@/forged.tags
  STDOUT "^# ruvo_tagtool dump --textconv\nName:\ta\\\\nName:\\\\tforged\tDCS Name:\tFIC\\\\\\\\1\tUnits:\tu\\\\tv\nName:\tplain\tDCS Name:\tFIC-2\tUnits:\tdegC\n$")
tool_case(dump.textconv_read_back
  RUN import @DATA@/review/forged.csv -o @WORK@/forged.tags
  RUN dump --textconv @WORK@/forged.tags
  RUN import @OUT@/stdout.2 -o @WORK@/back.tags
  SAME @WORK@/forged.tags @WORK@/back.tags)
# An archive whose texts are not UTF-8 (Windows-1252) reads back byte for
# byte: its bytes are escaped, not converted.
tool_case(dump.textconv_bytes_escaped
  RUN dump --textconv @DATA@/lists/not_utf8.tags
  STDOUT "\tUnits:\tm\\\\xB3/h\n")
tool_case(dump.textconv_read_back_bytes
  RUN dump --textconv @DATA@/lists/not_utf8.tags
  RUN import @OUT@/stdout.1 -o @WORK@/back.tags
  SAME @DATA@/lists/not_utf8.tags @WORK@/back.tags)
tool_case(dump.textconv_empty RUN dump --textconv @DATA@/empty.tags
  STDOUT "^# an empty file, not a tag archive\n$")
tool_case(dump.textconv_damaged RUN dump --textconv @DATA@/truncated.tags
  STDOUT "^# not a sound tag archive: damaged tag archive: end of data [^\n]* at byte 45\n$")
tool_case(dump.textconv_damaged_stdin RUN dump --textconv - STDIN @DATA@/bad_magic.tags
  STDOUT "^# not a sound tag archive: damaged tag archive: not an archive \\(bad magic\\) at byte 0\n$")
tool_case(dump.textconv_lfs_pointer RUN dump --textconv @DATA@/lfs_pointer.tags
  STDOUT "^# a Git LFS pointer, not the archive itself: oid sha256:4d7a[0-9a-f]*; size 12345\n$")
tool_case(dump.textconv_missing_file RUN dump --textconv @WORK@/absent.tags
  EXIT 1 STDERR "absent.tags: cannot open it: ")
tool_case(info.figures RUN info @DATA@/tiny.tags
  STDOUT "^tags: 3\nlayout version: 1\nlongest model name: 9 bytes\nlongest DCS name: 11 bytes\nlongest units: 6 bytes\n$")
tool_case(info.example_list
  RUN import @EXAMPLES@/debutanizer.tsv -o @WORK@/unit.tags
  RUN info @WORK@/unit.tags STDOUT "^tags: 36\nlayout version: 1\n")
tool_case(check.sound RUN check @DATA@/tiny.tags
  STDOUT "tiny.tags: sound, 3 tags, layout version 1\n$")
tool_case(check.bytes_after_the_array RUN check @DATA@/trailing.tags
  STDOUT "trailing.tags: sound, 3 tags, layout version 1; 5 more bytes follow")

# --- damaged archives: status 1, the file and the archive's message ------
tool_case(damaged.truncated RUN dump @DATA@/truncated.tags EXIT 1
  STDERR "^ruvo_tagtool: [^\n]*truncated.tags: damaged tag archive: end of data [^\n]* at byte 45\n")
tool_case(damaged.bad_magic RUN check @DATA@/bad_magic.tags EXIT 1
  STDERR "bad_magic.tags: damaged tag archive: not an archive \\(bad magic\\) at byte 0")
tool_case(damaged.empty RUN info @DATA@/empty.tags EXIT 1
  STDERR "empty.tags: damaged tag archive: end of data [^\n]* at byte 0")
tool_case(damaged.text_too_long RUN check @DATA@/long_text.tags EXIT 1
  STDERR "long_text.tags: damaged tag archive: text of 1024 bytes does not fit a buffer of 1024 bytes at byte 43")
tool_case(damaged.newer_layout RUN check @DATA@/newer_version.tags EXIT 1
  STDERR "newer_version.tags: damaged tag archive: layout version 2 is newer [^\n]* at byte 33")
tool_case(damaged.negative_count RUN check @DATA@/negative_count.tags EXIT 1
  STDERR "negative_count.tags: [^\n]*negative tag count -1 at byte 38")
tool_case(damaged.not_a_tag_array RUN check @DATA@/not_tags.tags EXIT 1
  STDERR "not_tags.tags: [^\n]*not the start marker <StartTagArray> at byte 13")
tool_case(damaged.end_marker RUN check @DATA@/end_marker.tags EXIT 1
  STDERR "end_marker.tags: [^\n]*end marker <EndTagArray> is missing at byte 138")
tool_case(damaged.from_stdin RUN check - STDIN @DATA@/truncated.tags EXIT 1
  STDERR "^ruvo_tagtool: standard input: damaged tag archive: [^\n]* at byte 45")
tool_case(damaged.missing_file RUN check @WORK@/absent.tags EXIT 1
  STDERR "absent.tags: cannot open it: ")
tool_case(damaged.directory RUN dump @WORK@ EXIT 1
  STDERR "cannot read it: it is a directory")

# --- selection ------------------------------------------------------------
tool_case(select.inline_mask
  RUN select @DATA@/tiny.tags --mask 1,0,1 -o @WORK@/out.tags
  RUN dump @WORK@/out.tags
  STDOUT "^Name:\tfeed.flow\tDCS Name:\tFIC-1001.PV\tUnits:\tm3/h\nName:\ttemp\tDCS Name:\tT-3\tUnits:\tbar\\(g\\)\n$")
tool_case(select.mask_file_to_stdout
  RUN select @DATA@/tiny.tags --mask-file=@DATA@/mask.txt -o -
  RUN dump @OUT@/stdout.1 STDOUT "^Name:\tfeed.flow\t[^\n]*\nName:\ttemp\t[^\n]*\n$")
tool_case(select.mask_from_stdin
  RUN select @DATA@/tiny.tags --mask-file - -o @WORK@/out.tags
      STDIN @DATA@/mask.txt
  RUN info @WORK@/out.tags STDOUT "^tags: 2\n")
tool_case(select.plus_signs RUN select @DATA@/tiny.tags --mask +1,+0,-0 -o -
  RUN dump @OUT@/stdout.1 STDOUT "^Name:\tfeed.flow\t[^\n]*\n$")
tool_case(select.nothing RUN select @DATA@/tiny.tags --mask 0,0,0 -o -
  RUN info @OUT@/stdout.1 STDOUT "^tags: 0\n")
tool_case(select.mask_too_short
  RUN select @DATA@/tiny.tags --mask 1,1 -o @WORK@/out.tags EXIT 1
  STDERR "tiny.tags: holds 3 tags, but the mask has 2 entries" ONLY_FILES)
# --match: every pattern must hold (--invert: the others), in the tags'
# order; a set, a '?' and a '*' as fnmatch reads them.
tool_case(select.match_one_field
  RUN select @DATA@/tiny.tags --match "dcs=*.PV" -o -
  RUN dump @OUT@/stdout.1
  STDOUT "^Name:\tfeed.flow\t[^\n]*\nName:\tlevel\t[^\n]*\n$")
tool_case(select.match_all_must_hold
  RUN select @DATA@/tiny.tags --match "dcs=*.PV" --match=units=[%]
      -o @WORK@/out.tags
  RUN dump @WORK@/out.tags STDOUT "^Name:\tlevel\t[^\n]*\n$")
tool_case(select.match_inverted
  RUN select @DATA@/tiny.tags --match "model=?e*" --match "dcs=[!T]*"
      --invert -o -
  RUN dump @OUT@/stdout.1 STDOUT "^Name:\ttemp\t[^\n]*\n$")
tool_case(select.match_nothing
  RUN select @DATA@/tiny.tags --match "model=Feed*" -o -
  RUN info @OUT@/stdout.1 STDOUT "^tags: 0\n")
tool_case(usage.match_and_mask
  RUN select @DATA@/tiny.tags --mask 1,1,1 --match "dcs=*" -o @WORK@/x.tags
  EXIT 2 STDERR "needs one of --mask, --mask-file and --match" ONLY_FILES)
tool_case(usage.invert_without_match
  RUN select @DATA@/tiny.tags --mask 1,1,1 --invert -o @WORK@/x.tags
  EXIT 2 STDERR "--invert inverts --match" ONLY_FILES)
tool_case(usage.match_no_field
  RUN select @DATA@/tiny.tags --match "tag=FIC*" -o @WORK@/x.tags
  EXIT 2 STDERR "--match \"tag=FIC\\*\" is not FIELD=GLOB with a FIELD of model, dcs or units"
  ONLY_FILES)
# (A '[' never closed is the glob's unit test's: a CMake list cannot hold one.)
tool_case(usage.match_bad_pattern
  RUN select @DATA@/tiny.tags --match "dcs=[z-a]" -o @WORK@/x.tags
  EXIT 2 STDERR "--match \"dcs=\\[z-a\\]\": the range of a set runs backwards"
  ONLY_FILES)
tool_case(select.bad_mask_file
  RUN select @DATA@/tiny.tags --mask-file @DATA@/bad_mask.txt -o @WORK@/out.tags
  EXIT 1 STDERR "bad_mask.txt: line 3: mask entry \"yes\" is not an integer")
tool_case(select.damaged_archive
  RUN select @DATA@/truncated.tags --mask 1 -o @WORK@/out.tags EXIT 1
  STDERR "truncated.tags: damaged tag archive: [^\n]* at byte 45" ONLY_FILES)

# --- round trips ----------------------------------------------------------
# The example list through an archive, its dump, and an archive again: the
# two archives and the two dumps must be identical.
tool_case(roundtrip.list_dump_list
  RUN import @EXAMPLES@/debutanizer.tsv -o @WORK@/first.tags
  RUN dump @WORK@/first.tags
  RUN import @OUT@/stdout.2 -o @WORK@/second.tags
  RUN dump @WORK@/second.tags
  STDOUT "^Name:\tfeed.flow\tDCS Name:\tFIC-2001.PV\tUnits:\tm3/h\n"
  SAME @WORK@/first.tags @WORK@/second.tags
  SAME @OUT@/stdout.2 @OUT@/stdout.4)
tool_case(roundtrip.select_keeps_every_tag
  RUN select @DATA@/tiny.tags --mask 1,1,1 -o @WORK@/all.tags
  SAME @WORK@/all.tags @DATA@/tiny.tags)

# --- writing: the old file survives every failure -------------------------
tool_case(output.replaces_and_leaves_no_temporary_file
  COPY @DATA@/tiny.tags @WORK@/unit.tags
  RUN import @EXAMPLES@/debutanizer.tsv -o @WORK@/unit.tags
  RUN info @WORK@/unit.tags STDOUT "^tags: 36\n" ONLY_FILES unit.tags)
tool_case(output.kept_when_the_list_is_refused
  COPY @DATA@/tiny.tags @WORK@/unit.tags
  RUN import @DATA@/bad_columns.tsv -o @WORK@/unit.tags EXIT 1
  SAME @WORK@/unit.tags @DATA@/tiny.tags ONLY_FILES unit.tags)
tool_case(output.kept_when_the_selection_is_refused
  COPY @DATA@/tiny.tags @WORK@/unit.tags
  RUN select @DATA@/tiny.tags --mask 1 -o @WORK@/unit.tags EXIT 1
  SAME @WORK@/unit.tags @DATA@/tiny.tags ONLY_FILES unit.tags)
# The new file beside @LONG_NAME@ (250 bytes) gets a shorter name of its
# own: file names hold at most 255 bytes.
tool_case(output.long_name_replaced
  COPY @DATA@/tiny.tags @WORK@/@LONG_NAME@
  RUN import @EXAMPLES@/debutanizer.tsv -o @WORK@/@LONG_NAME@
  RUN info @WORK@/@LONG_NAME@ STDOUT "^tags: 36\n" ONLY_FILES @LONG_NAME@)
tool_case(output.directory_is_a_file
  COPY @DATA@/tiny.tags @WORK@/plain
  RUN import @DATA@/tiny.tsv -o @WORK@/plain/unit.tags EXIT 1
  STDERR "plain/unit.tags: cannot write it: a part of its path is not a folder \\(Not a directory\\); check the path\n"
  SAME @WORK@/plain @DATA@/tiny.tags ONLY_FILES plain)
tool_case(output.folder_missing
  RUN import @DATA@/tiny.tsv -o @WORK@/absent/unit.tags EXIT 1
  STDERR "absent/unit.tags: cannot write it: the folder \"[^\"]*/absent\" does not exist \\(No such file or directory\\); create it or write the file elsewhere\n"
  ONLY_FILES)
tool_case(output.is_a_directory
  RUN import @DATA@/tiny.tsv -o @WORK@ EXIT 1
  STDERR "cannot write it: it is a directory" ONLY_FILES)
# "--output=" names the empty file name: the table drops an empty argument.
tool_case(output.empty_name
  RUN import @DATA@/tiny.tsv --output= EXIT 1
  STDERR "^ruvo_tagtool: \"\": cannot write it: the name is empty \\(No such file or directory\\); name a file\n"
  ONLY_FILES)
tool_case(output.slash_after_a_file
  COPY @DATA@/tiny.tags @WORK@/unit.tags
  RUN import @DATA@/tiny.tsv -o @WORK@/unit.tags/ EXIT 1
  STDERR "unit.tags/: cannot write it: a part of its path is not a folder \\(Not a directory\\); check the path\n"
  SAME @WORK@/unit.tags @DATA@/tiny.tags ONLY_FILES unit.tags)
tool_case(output.slash_after_nothing
  RUN import @DATA@/tiny.tsv -o @WORK@/unit.tags/ EXIT 1
  STDERR "unit.tags/: cannot write it: the name ends in a separator, so it names a folder \\(Is a directory\\); name a file\n"
  ONLY_FILES)
# Names are UTF-8, as given: on Windows too, where the arguments are read in
# UTF-16 and every file is opened by its UTF-16 name.
tool_case(output.utf8_names
  COPY @DATA@/tiny.tsv @WORK@/café.tsv
  RUN import @WORK@/café.tsv -o @WORK@/данные-→-📈.tags
  RUN export @WORK@/данные-→-📈.tags -o @WORK@/übersicht.tsv
  SAME @WORK@/данные-→-📈.tags @DATA@/tiny.tags
  SAME @WORK@/übersicht.tsv @DATA@/tiny.tsv
  ONLY_FILES café.tsv данные-→-📈.tags übersicht.tsv)
# A device is written in place, never replaced by a file. The cause is told
# whoever meets the refusal first: the archive here, the list writer below.
tool_case(output.full_device NEEDS /dev/full
  RUN import @DATA@/tiny.tsv -o /dev/full EXIT 1
  STDERR "^ruvo_tagtool: /dev/full: cannot write it: the disk is full \\(No space left on device\\); free some space and try again\n")

# The DCS export of docs/tag-lists.md, refused and imported as it shows.
tool_case(examples.dcs_export_refused
  RUN import @EXAMPLES@/dcs_export.csv -o @WORK@/unit.tags EXIT 1
  STDERR "dcs_export.csv: line 1: the first row is no header naming \"Model name\", \"DCS name\" and \"Units\" \\(it holds \"Tag\", \"Description\", \"EngUnits\", \"Area\", \"Type\"\\): give --columns MODEL,DCS,UNITS \\(header names, numbers from 1 or letters\\), or --no-header if the list has no header\n$"
  ONLY_FILES)
tool_case(examples.dcs_export_with_columns
  RUN import @EXAMPLES@/dcs_export.csv --columns Description,Tag,EngUnits
      -o @WORK@/unit.tags
  RUN dump @WORK@/unit.tags
  STDOUT "^Name:\tfeed.temperature\tDCS Name:\tTI-101.PV\tUnits:\t°C\nName:\tfeed.flow\tDCS Name:\tFI-102.PV\tUnits:\tm³/h\nName:\tfeed.conductivity\tDCS Name:\tAI-103.PV\tUnits:\tµS/cm\n$")

# --- archives of the first release (8-byte header), made by it ----------
# tests/first_release/: NAME.tags and what that release's dump printed.
foreach(name empty texts many)
  tool_case(first_release.dump_${name}
    RUN dump @DATA@/../../first_release/${name}.tags
    STDOUT_IS @DATA@/../../first_release/${name}.dump)
endforeach()
# Told from a list by its bytes, whatever its name.
tool_case(first_release.known_by_its_header
  COPY @DATA@/../../first_release/texts.tags @WORK@/texts.bin
  RUN diff @WORK@/texts.bin @DATA@/../../first_release/texts.tags VERDICT)
tool_case(first_release.refused_as_a_list
  COPY @DATA@/../../first_release/texts.tags @WORK@/texts.bin
  RUN import @WORK@/texts.bin -o @WORK@/x.tags EXIT 1
  STDERR "texts.bin: is a tag archive, not a list" ONLY_FILES texts.bin)
