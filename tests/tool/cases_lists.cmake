# The tool's cases for tag lists: reading them as spreadsheets save them,
# writing them, and reviewing them (diff, lint). run_case.cmake describes
# the keywords.
#
# Fixtures in data/lists/, made by make_lists.py there:
#   sheet.xlsx, and LibreOffice's saves of it: minimal.csv, quoted.csv
#     (every text quoted), tabs.tsv (a quoted tab), utf16le.txt, cp1252.csv
#     (plain CSV); excel.csv (BOM and CR LF row ends), utf16be.txt. The
#     sheet has its columns reordered, two extra ones (a line break in one),
#     non-ASCII texts and a blank row; expected.csv is its tags as export
#     writes them.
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

tool_case(help.list_commands RUN --help
  STDOUT "\n  export  " STDOUT "\n  diff    " STDOUT "\n  lint    ")
tool_case(help.export RUN export --help
  STDOUT "^usage: ruvo_tagtool export ARCHIVE -o LIST \\[--format csv\\|tsv\\] \\[--bom\\]\n")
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
tool_case(lists.saved.cp1252_with_encoding
  RUN import @DATA@/lists/cp1252.csv --encoding cp1252 -o @WORK@/sheet.tags
  RUN export @WORK@/sheet.tags -o - STDOUT_IS @DATA@/lists/expected.csv)
# Header cells in any case, with spaces and tabs around them.
tool_case(lists.header_in_any_case
  RUN import @DATA@/lists/header_case.csv -o @WORK@/tiny.tags
  SAME @WORK@/tiny.tags @DATA@/tiny.tags)
tool_case(lists.format_forced_on_standard_input
  RUN import - --format csv -o @WORK@/sheet.tags STDIN @DATA@/lists/minimal.csv
  RUN export @WORK@/sheet.tags -o - STDOUT_IS @DATA@/lists/expected.csv)
tool_case(lists.format_forced_against_the_name
  RUN import @DATA@/lists/minimal.csv --format tsv -o @WORK@/x.tags EXIT 1
  STDERR "minimal.csv: line 1: has 1 column; no cell for the DCS name \\(it holds commas: give --format csv"
  ONLY_FILES)

# --- refused lists: status 1, the line the record begins on, the column --
tool_case(lists.refused.not_utf8
  COPY @DATA@/tiny.tags @WORK@/sheet.tags
  RUN import @DATA@/lists/cp1252.csv -o @WORK@/sheet.tags EXIT 1
  STDERR "cp1252.csv: line 5: not UTF-8 \\(byte B0\\); [^\n]*--encoding cp1252"
  SAME @WORK@/sheet.tags @DATA@/tiny.tags ONLY_FILES sheet.tags)
foreach(refusal
    "lines.csv|line 6: has 2 columns; no cell for the units"
    "unclosed.csv|line 3: the quote that opens the DCS name is never closed"
    "after_quote.csv|line 2: text follows the closing quote of column 1 \\(\"Notes\"\\)"
    "no_units.csv|line 1: the header has no column \"Units\""
    "twice.csv|line 1: the header names the column \"Units\" twice \\(columns 1 and 4\\)"
    "extra.tsv|line 1: has 4 columns, not the three"
    "semicolons.csv|line 1: has 1 column; no cell for the DCS name \\(it holds semicolons"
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
  RUN import @DATA@/lists/signature_like.tsv -o @WORK@/x.tags
  RUN dump @WORK@/x.tags
  STDOUT "^Name:\tXRVTA-101\tDCS Name:\tTI-101.PV\tUnits:\tdegC\n$")
tool_case(lists.signature_like_first_text_linted
  RUN lint @DATA@/lists/signature_like.tsv STDOUT "no findings in 1 tag")
tool_case(lists.refused.undefined_cp1252_byte
  RUN import @DATA@/lists/bad_cp1252.csv --encoding cp1252 -o @WORK@/x.tags
  EXIT 1 STDERR "bad_cp1252.csv: line 2: byte 81 is no character in Windows-1252")
tool_case(usage.unknown_encoding
  RUN import @DATA@/tiny.tsv --encoding ebcdic -o @WORK@/x.tags EXIT 2
  STDERR "--encoding \"ebcdic\" is not one of utf-8, cp1252, latin1" ONLY_FILES)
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
  STDERR "not_utf8.tags: index 0: the units hold byte B3, which is not UTF-8; [^\n]*--encoding cp1252 or latin1"
  ONLY_FILES)
tool_case(export.texts_converted_from_latin1
  RUN export @DATA@/lists/not_utf8.tags --encoding latin1 -o -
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
