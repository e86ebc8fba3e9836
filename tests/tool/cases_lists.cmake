# The tool's cases for tag lists: reading them as spreadsheets save them,
# writing them, and reviewing them (diff, lint). run_case.cmake describes
# the keywords.
#
# Fixtures in data/lists/, made by make_lists.py there:
#   sheet.xlsx, and LibreOffice's saves of it: minimal.csv, quoted.csv
#     (every text quoted), tabs.tsv (a quoted tab), utf16le.txt, cp1252.csv
#     (plain CSV), semicolons_cp1252.csv (";" and Windows-1252); excel.csv
#     (BOM and CR LF row ends), utf16be.txt. The sheet has its columns
#     reordered, two extra ones (a line break in one), non-ASCII texts and
#     a blank row; expected.csv is its tags as export writes them.
#   awkward.csv: texts that are hard to keep, every field quoted, CR LF row
#     ends; awkward_expected.csv as export writes them; roundtrip.csv those
#     that survive a spreadsheet.
# Written by hand: header_case.csv (tiny.tsv's tags under " MODEL NAME ",
# "<TAB>dcs name<TAB>", "  units  "), bom.tsv (tiny.tags exported with --bom), reordered.tsv
# (its tags, the first two swapped); each refused list is named for its fault; lines.csv has
# a record over two lines and blank lines before its faulty row; lint.csv
# one tag for each kind of finding, lint.out what lint says of it;
# old.csv and new.tsv two versions of a list, diff.out what diff says;
# signature_like.tsv a tag whose model name has "RVTA" at bytes 1 to 4.
# dcs_export.csv: a control system's export (Tag,Description,EngUnits,
# Area,Type; units "°C", "m³/h", "µS/cm"), dcs_titled.csv the same under a
# title row and a blank one; excel_semicolons.csv as Excel saves "CSV" in a
# European locale (semicolons, Windows-1252, CR LF), excel_sep.csv with
# Excel's "sep=;" first line and the DCS export's header; dcs.tags the
# DCS export's tags, dcs_cp1252.csv and dcs_utf16le.txt what export writes
# of them in those encodings; pipes.txt separated by "|"; extra_cell.csv a
# cell past the header; repeated_tag.csv a header naming "Tag" twice;
# spaces_lines.tsv lines of spaces and tabs, one of them quoted.

tool_case(help.list_commands RUN --help
  STDOUT "\n  export  " STDOUT "\n  diff    " STDOUT "\n  lint    ")
tool_case(help.export RUN export --help
  STDOUT "^usage: ruvo_tagtool export ARCHIVE -o LIST \\[--format csv\\|tsv\\|xlsx\\] \\[--bom\\]\n")
tool_case(help.diff RUN help diff STDOUT "^usage: ruvo_tagtool diff OLD NEW "
  STDOUT "\nExit status: 0 the same tags in the same order, 1 they differ, 2 any\n")
tool_case(help.lint RUN lint -h STDOUT "^usage: ruvo_tagtool lint INPUT ")

# --- lists as spreadsheets save them: each gives the sheet's tags --------
foreach(saved minimal.csv quoted.csv tabs.tsv utf16le.txt utf16be.txt
              excel.csv)
  tool_case(lists.saved.${saved}
    RUN import @DATA@/lists/${saved} -o @WORK@/sheet.tags
    RUN export @WORK@/sheet.tags -o -
    STDOUT_IS @DATA@/lists/expected.csv)
endforeach()
foreach(saved cp1252.csv semicolons_cp1252.csv)
  tool_case(lists.saved.${saved}_with_encoding
    RUN import @DATA@/lists/${saved} --encoding cp1252 -o @WORK@/sheet.tags
    RUN export @WORK@/sheet.tags -o - STDOUT_IS @DATA@/lists/expected.csv)
endforeach()
# Header cells in any case, with spaces and tabs around them.
tool_case(lists.header_in_any_case
  RUN import @DATA@/lists/header_case.csv -o @WORK@/tiny.tags
  SAME @WORK@/tiny.tags @DATA@/tiny.tags)
tool_case(lists.format_forced_on_standard_input
  RUN import - --format csv -o @WORK@/sheet.tags STDIN @DATA@/lists/minimal.csv
  RUN export @WORK@/sheet.tags -o - STDOUT_IS @DATA@/lists/expected.csv)
# A header that yields the columns only when split at commas has them split
# there, whatever --format says.
tool_case(lists.separator_found_against_the_format
  RUN import @DATA@/lists/minimal.csv --format tsv -o @WORK@/sheet.tags
  RUN export @WORK@/sheet.tags -o - STDOUT_IS @DATA@/lists/expected.csv)

# --- refused lists: status 1, the line the record begins on, the column --
tool_case(lists.refused.not_utf8
  COPY @DATA@/tiny.tags @WORK@/sheet.tags
  RUN import @DATA@/lists/cp1252.csv -o @WORK@/sheet.tags EXIT 1
  STDERR "cp1252.csv: line 5: not UTF-8 \\(byte B0\\); [^\n]*--encoding cp1252"
  SAME @WORK@/sheet.tags @DATA@/tiny.tags ONLY_FILES sheet.tags)
foreach(refusal
    "lines.csv|line 6: has 2 columns; no cell for the units"
    "unclosed.csv|line 3: the quote that opens the DCS name is never closed"
    "after_quote.csv|1 line holds text after the closing quote of a column read \\(a quote inside a quoted field is written \"\"\\): line 3 \\(the DCS name\\)"
    "no_units.csv|line 1: the header has no column \"Units\" \\(it holds \" model NAME \", \"DCS name\", \"Notes\"\\): give --columns"
    "twice.csv|line 1: the header names the column \"Units\" twice \\(columns 1 and 4\\): rename one of them"
    "extra_cell.csv|line 3: column 4 holds \"oops\", past the header's last column \\(3\\); its text would be lost"
    "dcs_export.csv|line 1: the first row is no header naming \"Model name\", \"DCS name\" and \"Units\" \\(it holds \"Tag\", \"Description\", \"EngUnits\", \"Area\", \"Type\"\\): give --columns MODEL,DCS,UNITS [^\n]*, or --no-header"
    "dcs_titled.csv|line 1: the first row is no header [^\n]*\\(it holds \"Plant export 2026-12-01\"\\): give --columns"
    "nul_quoted.csv|line 2: the DCS name holds a NUL byte"
    "half_utf16.txt|line 2: the list ends in half a UTF-16 character"
    "surrogate.txt|line 2: not valid UTF-16 \\(a lone surrogate\\)")
  string(REPLACE "|" ";" refusal "${refusal}")
  list(GET refusal 0 list)
  list(GET refusal 1 message)
  tool_case(lists.refused.${list}
    RUN import @DATA@/lists/${list} -o @WORK@/x.tags EXIT 1
    STDERR "^ruvo_tagtool: [^\n]*${list}: ${message}" ONLY_FILES)
endforeach()
tool_case(lists.refused.an_archive
  RUN import @DATA@/tiny.tags -o @WORK@/x.tags EXIT 1
  STDERR "tiny.tags: is a tag archive, not a list" ONLY_FILES)
# A list whose first text has "RVTA" where an archive's signature has it
# is still a list.
tool_case(lists.signature_like_first_text
  RUN import @DATA@/lists/signature_like.tsv --no-header -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tXRVTA-101\tDCS Name:\tTI-101.PV\tUnits:\tdegC\n$")
tool_case(lists.signature_like_first_text_linted
  RUN lint @DATA@/lists/signature_like.tsv --no-header
  STDOUT "no findings in 1 tag")
tool_case(lists.refused.undefined_cp1252_byte
  RUN import @DATA@/lists/bad_cp1252.csv --encoding cp1252 -o @WORK@/x.tags
  EXIT 1 STDERR "bad_cp1252.csv: line 2: byte 81 is no character in Windows-1252")
tool_case(usage.unknown_encoding
  RUN import @DATA@/tiny.tsv --encoding ebcdic -o @WORK@/x.tags EXIT 2
  STDERR "--encoding \"ebcdic\" is not one of utf-8, cp1252, latin1, utf-16le" ONLY_FILES)
tool_case(usage.unknown_format
  RUN export @DATA@/tiny.tags --format xls -o - EXIT 2
  STDERR "--format \"xls\" is not one of csv, tsv")
tool_case(usage.flag_with_value
  RUN export @DATA@/tiny.tags --bom=yes -o - EXIT 2
  STDERR "--bom takes no value")
tool_case(usage.export_without_output RUN export @DATA@/tiny.tags EXIT 2
  STDERR "export: missing -o LIST")

# --- export, and import of what it wrote ---------------------------------
tool_case(export.awkward_texts_and_back
  RUN import @DATA@/lists/awkward.csv -o @WORK@/awkward.tags
  RUN export @WORK@/awkward.tags -o @WORK@/again.csv
  RUN import @WORK@/again.csv -o @WORK@/again.tags
  SAME @WORK@/again.csv @DATA@/lists/awkward_expected.csv
  SAME @WORK@/again.tags @WORK@/awkward.tags)
# Tab-separated by the name (.tsv, .txt) or by --format; with a BOM.
tool_case(export.tab_separated_and_back
  RUN import @DATA@/lists/awkward.csv -o @WORK@/awkward.tags
  RUN export @WORK@/awkward.tags -o @WORK@/again.TXT
  RUN import @WORK@/again.TXT -o @WORK@/again.tags
  RUN export @WORK@/awkward.tags --format tsv -o -
  SAME @WORK@/again.tags @WORK@/awkward.tags
  SAME @OUT@/stdout.4 @WORK@/again.TXT)
tool_case(export.bom_and_back
  RUN import @DATA@/lists/awkward.csv -o @WORK@/awkward.tags
  RUN export @WORK@/awkward.tags --bom -o @WORK@/bom.csv
  RUN import @WORK@/bom.csv -o @WORK@/again.tags
  RUN export @WORK@/again.tags -o -
  SAME @WORK@/again.tags @WORK@/awkward.tags
  STDOUT_IS @DATA@/lists/awkward_expected.csv)
tool_case(export.header_and_rows
  RUN export @DATA@/tiny.tags -o -
  STDOUT "^Model name,DCS name,Units\nfeed.flow,FIC-1001.PV,m3/h\nlevel,LI-2.PV,%\ntemp,T-3,bar\\(g\\)\n$")
tool_case(export.bom_first
  RUN export @DATA@/tiny.tags --bom --format tsv -o -
  STDOUT_IS @DATA@/lists/bom.tsv)
# An archive whose texts are not UTF-8 (not_utf8.tags: tiny.tags with
# "m\xB3/h" for "m3/h") is refused unless their encoding is named.
tool_case(export.texts_not_utf8
  RUN export @DATA@/lists/not_utf8.tags -o @WORK@/list.csv EXIT 1
  STDERR "not_utf8.tags: index 0: the units hold byte B3, which is not UTF-8; [^\n]*--archive-encoding cp1252 or latin1"
  ONLY_FILES)
tool_case(export.texts_converted_from_latin1
  RUN export @DATA@/lists/not_utf8.tags --archive-encoding latin1 -o -
  STDOUT "\nfeed.flow,FIC-1001.PV,m³/h\n")
tool_case(export.kept_when_the_archive_is_damaged
  COPY @DATA@/tiny.tsv @WORK@/list.csv
  RUN export @DATA@/truncated.tags -o @WORK@/list.csv EXIT 1
  STDERR "truncated.tags: damaged tag archive"
  SAME @WORK@/list.csv @DATA@/tiny.tsv ONLY_FILES list.csv)

# --- diff: 0 the same, 1 they differ, 2 trouble --------------------------
tool_case(diff.list_against_list
  COPY @DATA@/lists/old.csv @WORK@/old.csv
  COPY @DATA@/lists/new.tsv @WORK@/new.tsv
  RUN diff old.csv new.tsv EXIT 1 VERDICT
  STDOUT_IS @DATA@/lists/diff.out)
tool_case(diff.list_against_its_archive
  RUN import @DATA@/tiny.tsv -o @WORK@/tiny.tags
  RUN diff @DATA@/tiny.tsv @WORK@/tiny.tags
  STDOUT "tiny.tags: the same 3 tags\n$")
tool_case(diff.order_alone
  RUN diff @DATA@/tiny.tags @DATA@/lists/reordered.tsv EXIT 1 VERDICT
  STDOUT "^moved \"level\" \\(index 1 → 0\\)\n[^\n]*reordered.tsv: 0 removed, 0 added, 0 renamed, 0 changed, 1 moved, 2 unchanged\n$")
tool_case(diff.unreadable_input
  RUN diff @DATA@/tiny.tags @WORK@/absent.csv EXIT 2
  STDERR "absent.csv: cannot open it: ")
tool_case(diff.damaged_archive
  RUN diff @DATA@/truncated.tags @DATA@/tiny.tags EXIT 2
  STDERR "truncated.tags: damaged tag archive")
tool_case(diff.one_operand RUN diff @DATA@/tiny.tags EXIT 2
  STDERR "diff: needs OLD and NEW")

# --- lint: 1 when there are findings, 2 on trouble -----------------------
tool_case(lint.every_kind_of_finding
  COPY @DATA@/lists/lint.csv @WORK@/lint.csv
  RUN lint lint.csv EXIT 1 VERDICT STDOUT_IS @DATA@/lists/lint.out)
tool_case(lint.clean_list RUN lint @DATA@/tiny.tsv
  STDOUT "tiny.tsv: no findings in 3 tags\n$")
tool_case(lint.archive_without_lines
  RUN lint @DATA@/tiny.tags STDOUT "tiny.tags: no findings in 3 tags\n$")
tool_case(lint.text_not_utf8
  RUN lint @DATA@/lists/not_utf8.tags EXIT 1 VERDICT
  STDOUT "^[^\n]*not_utf8.tags: index 0: the units \"m\\\\xB3/h\" hold byte B3, which is not UTF-8\n[^\n]*: 1 finding in 3 tags\n$")
tool_case(lint.refused_list RUN lint @DATA@/lists/unclosed.csv EXIT 2
  STDERR "unclosed.csv: line 3: the quote")

# --- the header and the columns: decided, never guessed ------------------
# The DCS export's columns by header name (any case), number or letter;
# one column may serve two fields.
foreach(columns "Description,Tag,EngUnits" " description , TAG,engunits"
                "2,1,3" "B,A,C" "Description,A,3")
  string(MAKE_C_IDENTIFIER "${columns}" id)
  tool_case(columns.${id}
    RUN import @DATA@/lists/dcs_export.csv --columns ${columns} -o @WORK@/x.tags
    SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
endforeach()
tool_case(columns.one_column_for_two_fields
  RUN import @DATA@/lists/dcs_export.csv --columns Tag,Tag,EngUnits -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tTI-101.PV\tDCS Name:\tTI-101.PV\tUnits:\t°C\n")
tool_case(columns.header_repeating_a_column
  RUN import @DATA@/lists/repeated_tag.csv --columns Description,Tag,EngUnits
      -o @WORK@/x.tags EXIT 1
  STDERR "repeated_tag.csv: line 1: the header names the column \"Tag\" twice \\(columns 1 and 4\\): rename one of them"
  ONLY_FILES)
# Title rows above the header: named, and skipped with --skip-rows.
tool_case(columns.title_rows_named
  RUN import @DATA@/lists/dcs_titled.csv --columns Description,Tag,EngUnits
      -o @WORK@/x.tags EXIT 1
  STDERR "dcs_titled.csv: line 1: the header has no column \"Description\" [^\n]*; line 3 holds the header: give --skip-rows 2\n"
  ONLY_FILES)
tool_case(columns.title_rows_skipped
  RUN import @DATA@/lists/dcs_titled.csv --skip-rows 2
      --columns Description,Tag,EngUnits -o @WORK@/x.tags
  SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
# Without a header the first three columns are the tag's, or those named
# by number or letter; a cell past them is refused.
tool_case(columns.no_header
  RUN import @DATA@/lists/signature_like.tsv --no-header --columns C,B,A
      -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tdegC\tDCS Name:\tTI-101.PV\tUnits:\tXRVTA-101\n$")
tool_case(columns.no_header_text_past_the_tag_columns
  RUN import @DATA@/lists/extra.tsv --no-header -o @WORK@/x.tags EXIT 1
  STDERR "extra.tsv: line 1: column 4 holds \"d\", past the last column read \\(3\\); its text would be lost"
  ONLY_FILES)
tool_case(columns.header_row_read_as_a_tag_with_no_header
  RUN import @DATA@/tiny.tsv --no-header -o @WORK@/x.tags
  RUN info @WORK@/x.tags STDOUT "^tags: 4\n")
foreach(usage
    "A,B|--columns \"A,B\" is not MODEL,DCS,UNITS"
    "0,1,2|--columns \"0\": column numbers run from 1 to 16384"
    "1,2,16385|--columns \"16385\": column numbers run from 1 to 16384")
  string(REPLACE "|" ";" usage "${usage}")
  list(GET usage 0 columns)
  list(GET usage 1 message)
  string(MAKE_C_IDENTIFIER "${columns}" id)
  tool_case(usage.columns_${id}
    RUN import @DATA@/tiny.tsv --columns ${columns} -o @WORK@/x.tags EXIT 2
    STDERR "import: ${message}" ONLY_FILES)
endforeach()
tool_case(usage.column_name_without_header
  RUN import @DATA@/tiny.tsv --no-header --columns Tag,2,3 -o @WORK@/x.tags
  EXIT 2 STDERR "--columns \"Tag\" is a header name, but --no-header says the list has none"
  ONLY_FILES)
tool_case(usage.skip_rows_not_a_number
  RUN import @DATA@/tiny.tsv --skip-rows -1 -o @WORK@/x.tags EXIT 2
  STDERR "--skip-rows \"-1\" is not a number of rows" ONLY_FILES)
tool_case(columns.every_row_skipped
  RUN import @DATA@/tiny.tsv --skip-rows 9 -o @WORK@/x.tags EXIT 1
  STDERR "tiny.tsv: holds no row to read past the 9 that --skip-rows skips \\(it has 4\\)"
  ONLY_FILES)
tool_case(columns.sheet_of_a_text_list
  RUN import @DATA@/tiny.tsv --sheet Tags -o @WORK@/x.tags EXIT 1
  STDERR "tiny.tsv: --sheet names a sheet, but this is a text list" ONLY_FILES)

# --- blank lines: of spaces and tabs, skipped unless quoted --------------
tool_case(lists.lines_of_spaces_and_tabs
  RUN import @DATA@/lists/spaces_lines.tsv -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tfeed.flow\tDCS Name:\tFI-102.PV\tUnits:\tm3/h\nName:\t \tDCS Name:\t \tUnits:\t \nName:\tlevel\t")
tool_case(export.texts_of_spaces_and_back
  RUN import @DATA@/lists/spaces_lines.tsv -o @WORK@/x.tags
  RUN export @WORK@/x.tags -o @WORK@/again.tsv
  RUN import @WORK@/again.tsv -o @WORK@/again.tags
  RUN export @WORK@/x.tags -o -
  SAME @WORK@/again.tags @WORK@/x.tags
  STDOUT "\n\" \", , \n")

# --- separators: --delimiter, "sep=" lines, and the header's own ---------
tool_case(separators.semicolons_found
  RUN import @DATA@/lists/excel_semicolons.csv --encoding cp1252 -o @WORK@/x.tags
  SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
tool_case(separators.semicolons_found_with_a_header_of_the_three
  RUN import @DATA@/lists/semicolons.csv -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tfeed.flow\tDCS Name:\tFIC-1001.PV\tUnits:\tm3/h\n$")
tool_case(separators.sep_line
  RUN import @DATA@/lists/excel_sep.csv --encoding cp1252
      --columns Description,Tag,EngUnits -o @WORK@/x.tags
  SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
tool_case(separators.sep_line_keeps_line_numbers
  RUN import @DATA@/lists/excel_sep.csv --encoding cp1252 -o @WORK@/x.tags
  EXIT 1 STDERR "excel_sep.csv: line 2: the first row is no header [^\n]*\\(it holds \"Tag\", \"Description\", \"EngUnits\"\\)")
# Each as "id:C" (a ";" cannot stand in a CMake list: it goes by its name).
foreach(named "pipe:|" "tab:tab" "escaped_tab:\\t" "comma:,"
              "semicolon:semicolon" "pipe_by_name:PIPE")
  string(FIND "${named}" ":" colon)
  string(SUBSTRING "${named}" 0 ${colon} id)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${named}" ${colon} -1 delimiter)
  tool_case(separators.written_and_read_${id}
    RUN export @DATA@/lists/dcs.tags --delimiter ${delimiter} -o @WORK@/list.txt
    RUN import @WORK@/list.txt --delimiter ${delimiter} -o @WORK@/x.tags
    SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
endforeach()
tool_case(separators.pipes_named
  RUN import @DATA@/lists/pipes.txt --delimiter | -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tfeed.flow\tDCS Name:\tFI-102.PV\tUnits:\tm3/h\n$")
tool_case(separators.semicolons_written
  RUN export @DATA@/lists/dcs.tags --delimiter semicolon -o -
  STDOUT "^Model name;DCS name;Units\nfeed.temperature;TI-101.PV;°C\n")
tool_case(separators.one_cell_holding_semicolons
  RUN import @DATA@/lists/semicolons.csv --no-header -o @WORK@/x.tags EXIT 1
  STDERR "semicolons.csv: line 1: has 1 column; no cell for the DCS name \\(it holds semicolons: give --delimiter ';'\\)")
tool_case(separators.one_cell_holding_commas
  RUN import @DATA@/lists/minimal.csv --no-header --format tsv -o @WORK@/x.tags
  EXIT 1 STDERR "minimal.csv: line 1: has 1 column; no cell for the DCS name \\(it holds commas: give --format csv")
tool_case(usage.unknown_delimiter
  RUN import @DATA@/tiny.tsv --delimiter x -o @WORK@/x.tags EXIT 2
  STDERR "--delimiter \"x\" is not one of , ; \\| and tab \\(or comma, semicolon, pipe\\)" ONLY_FILES)

# --- encodings of the lists written --------------------------------------
foreach(written "cp1252|dcs_cp1252.csv" "windows-1252|dcs_cp1252.csv"
                "utf-16le|dcs_utf16le.txt")
  string(REPLACE "|" ";" written "${written}")
  list(GET written 0 encoding)
  list(GET written 1 expected)
  tool_case(export.encoding_${encoding}
    RUN export @DATA@/lists/dcs.tags --encoding ${encoding} -o @WORK@/${expected}
    RUN import @WORK@/${expected} --encoding ${encoding} -o @WORK@/x.tags
    SAME @WORK@/${expected} @DATA@/lists/${expected}
    SAME @WORK@/x.tags @DATA@/lists/dcs.tags)
endforeach()
foreach(refused "cp1252|Ω|Windows-1252" "latin1|€|ISO-8859-1")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 encoding)
  list(GET refused 1 character)
  list(GET refused 2 name)
  tool_case(export.encoding_${encoding}_refuses_a_character
    RUN import @DATA@/lists/awkward.csv -o awkward.tags
    RUN export awkward.tags --encoding ${encoding} -o -
    EXIT 1 STDERR "^ruvo_tagtool: awkward.tags: index 9: the model name holds \"${character}\", which ${name} cannot hold; write UTF-8")
endforeach()
tool_case(usage.bom_in_cp1252
  RUN export @DATA@/lists/dcs.tags --encoding cp1252 --bom -o - EXIT 2
  STDERR "--bom writes a UTF-8 byte-order mark; a list in Windows-1252 has none")

# --- never write over what is read ---------------------------------------
# Each: the case, the command and its inputs, the output, the input it is.
foreach(over
    "import_same_name|import same.csv|same.csv|same.csv"
    "import_symbolic_link|import link.csv|same.csv|link.csv"
    "import_hard_link|import same.csv|hard.csv|same.csv"
    "export_same_name|export same.tags|same.tags|same.tags"
    "select_archive|select same.tags --mask 1,0,1|same.tags|same.tags"
    "select_mask_file|select same.tags --mask-file mask.txt|mask.txt|mask.txt")
  string(REPLACE "|" ";" over "${over}")
  list(GET over 0 id)
  list(GET over 1 command)
  list(GET over 2 output)
  list(GET over 3 input)
  string(REPLACE " " ";" command "${command}")
  set(needs)
  if(id MATCHES "link")
    set(needs NEEDS @DATA@/tiny.tags)  # natively: Wine may not follow links
  endif()
  tool_case(output.not_over_the_input_${id}
    COPY @DATA@/tiny.tsv @WORK@/same.csv
    COPY @DATA@/tiny.tags @WORK@/same.tags
    COPY @DATA@/mask.txt @WORK@/mask.txt
    LINK SYMBOLIC same.csv @WORK@/link.csv
    LINK HARD @WORK@/same.csv @WORK@/hard.csv
    RUN ${command} -o ${output} EXIT 1
    STDERR "^ruvo_tagtool: ${output}: cannot write it: it is the input ${input}, which would be lost"
    SAME @WORK@/same.csv @DATA@/tiny.tsv SAME @WORK@/same.tags @DATA@/tiny.tags
    SAME @WORK@/mask.txt @DATA@/mask.txt
    ${needs})
endforeach()

# --- a list or a workbook where an archive is wanted ---------------------
foreach(command dump info check)
  tool_case(${command}.given_a_list RUN ${command} @DATA@/tiny.tsv EXIT 1
    STDERR "tiny.tsv: is a text file, not a tag archive: if it is a list of tags, 'ruvo_tagtool import' it into an archive first")
  tool_case(${command}.given_a_workbook
    RUN ${command} @DATA@/lists/sheet.xlsx EXIT 1
    STDERR "sheet.xlsx: is an Excel workbook \\(.xlsx\\), not a tag archive: 'ruvo_tagtool import' it")
endforeach()
tool_case(check.given_a_utf16_list RUN check @DATA@/lists/utf16le.txt EXIT 1
  STDERR "utf16le.txt: is a text file, not a tag archive")

# --- workbooks, in a build that reads none (lists/CMakeLists.txt says) ----
if(NOT RUVO_LISTS_WORKBOOKS)
  tool_case(workbooks.import_refused_by_this_build
    RUN import @DATA@/lists/sheet.xlsx -o @WORK@/x.tags EXIT 1
    STDERR "sheet.xlsx: is an Excel workbook \\(.xlsx\\); this build reads CSV only: save it as CSV UTF-8"
    ONLY_FILES)
  tool_case(workbooks.named_so_and_refused_by_this_build
    COPY @DATA@/tiny.tsv @WORK@/list.ods
    RUN import @WORK@/list.ods -o @WORK@/x.tags EXIT 1
    STDERR "list.ods: is an OpenDocument spreadsheet \\(.ods\\); this build reads CSV only"
    ONLY_FILES list.ods)
  tool_case(workbooks.export_refused_by_this_build
    RUN export @DATA@/tiny.tags -o @WORK@/list.xlsx EXIT 1
    STDERR "this build writes no workbooks: write CSV" ONLY_FILES)
endif()
