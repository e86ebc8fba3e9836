# export --into: an archive's tags written into the list they came from,
# in the shapes control systems export. The list's other cells, rows and
# form stay byte for byte; changed rows get only their changed cells.
set(into @DATA@/into)
set(opc_columns --columns "Address,Tag Name,Eng Units")
set(plc_columns --columns "Name,Logical Address,-")
set(hmi_options --no-header --skip-rows 9 --delimiter tab --columns 1,3,-)

# Imported and written back unchanged, every shape is the same file.
foreach(shape
    "opc.csv|--columns;Address,Tag Name,Eng Units"
    "plc.csv|--columns;Name,Logical Address,-;--key;model"
    "hmi.csv|--no-header;--skip-rows;9;--delimiter;tab;--columns;1,3,-"
    "remarks.csv|--skip-rows;6;--columns;NAME,NAME,-")
  string(REPLACE "|" ";" shape "${shape}")
  list(POP_FRONT shape list)
  set(options ${shape})
  list(REMOVE_ITEM options --key model)
  tool_case(into.unchanged.${list}
    RUN import ${into}/${list} ${options} -o @WORK@/x.tags
    RUN export @WORK@/x.tags --into ${into}/${list} ${shape} -o @WORK@/out
    STDOUT "^[^\n]*/out: 0 rows changed, 0 went [^\n]*, 0 came [^\n]*, [0-9]+ unchanged\n$"
    SAME @WORK@/out ${into}/${list})
endforeach()

# An OPC server's export (a byte-order mark, quoted texts, a quote not
# doubled in a description): a tag's address and units changed, one gone,
# one new, written over the list itself.
tool_case(into.changed_went_came
  COPY ${into}/opc.csv @WORK@/opc.csv
  RUN import ${into}/opc_map.csv -o @WORK@/map.tags
  RUN export @WORK@/map.tags --into @WORK@/opc.csv ${opc_columns}
      -o @WORK@/opc.csv
  STDOUT "^[^\n]*/opc.csv: 2 rows changed, 1 went \\(tag not in [^\n]*/map.tags\\), 1 came \\(new tag\\), 1 unchanged\n$"
  SAME @WORK@/opc.csv ${into}/opc_expected.csv)
# A PLC table without units, matched by the tags' names.
tool_case(into.matched_by_model_name
  RUN import ${into}/plc_map.csv -o @WORK@/map.tags
  RUN export @WORK@/map.tags --into ${into}/plc.csv ${plc_columns} --key model
      -o @WORK@/out.csv
  STDOUT "^[^\n]*/out.csv: 2 rows changed, 0 went [^\n]*, 0 came [^\n]*, 1 unchanged\n$"
  SAME @WORK@/out.csv ${into}/plc_expected.csv)

# A text that has no column to go to is refused, and nothing written.
tool_case(into.refused.units_without_a_column
  RUN import ${into}/opc_map.csv -o @WORK@/map.tags
  RUN export @WORK@/map.tags --into ${into}/opc.csv
      --columns "Address,Tag Name,-" -o @WORK@/out.csv EXIT 1
  STDERR "map.tags: 4 texts have no column in [^\n]*opc.csv to go to, first tag 0: the units are \"\", and the list has no column for the units \\(--columns gives \"-\"\\)"
  ONLY_FILES map.tags)
# A new text the list's own encoding cannot hold is named, and nothing
# written: OUT keeps LIST's encoding, whatever the archive holds.
tool_case(into.refused.a_text_the_encoding_cannot_hold
  RUN import ${into}/cp1252_map.csv -o @WORK@/map.tags
  RUN export @WORK@/map.tags --into ${into}/cp1252.csv --encoding cp1252
      --columns Beschreibung,Tag,Einheit -o @WORK@/out.csv EXIT 1
  STDERR "cp1252.csv: line 4: a text written anew there holds \"[^\"]+\", which Windows-1252, the list's encoding, cannot hold; nothing was written\n$"
  ONLY_FILES map.tags)
foreach(refusal
    "--key;dcs;--columns;Name,-,Units|--key dcs, but --columns gives the DCS name as \"-\": give --key model"
    "--bom|--bom: --into keeps the list's own byte-order mark"
    "--key;name|--key \"name\" is not model or dcs")
  string(REPLACE "|" ";" refusal "${refusal}")
  list(POP_BACK refusal message)
  string(MAKE_C_IDENTIFIER "${refusal}" id)
  tool_case(into.usage.${id}
    RUN import ${into}/opc_map.csv -o @WORK@/map.tags
    RUN export @WORK@/map.tags --into ${into}/plc.csv ${refusal} -o @WORK@/out
    EXIT 2 STDERR "${message}" ONLY_FILES map.tags)
endforeach()
tool_case(into.usage.list_options_need_into
  RUN export @DATA@/tiny.tags --columns A,B,C -o @WORK@/out.csv EXIT 2
  STDERR "--columns reads the list of --into LIST" ONLY_FILES)
tool_case(into.refused.the_archive_as_output
  RUN import ${into}/opc_map.csv -o @WORK@/map.tags
  RUN export @WORK@/map.tags --into ${into}/opc.csv ${opc_columns}
      -o @WORK@/map.tags EXIT 1
  STDERR "cannot write it: it is the input" ONLY_FILES map.tags)
tool_case(into.refused.an_archive_as_the_list
  RUN export @DATA@/tiny.tags --into @DATA@/tiny.tags -o @WORK@/out.csv EXIT 1
  STDERR "tiny.tags: is a tag archive, not a list: --into names the list the tags are written into\n$"
  ONLY_FILES)

# diff of two versions of such a list says which columns it compared, and
# with --all-columns compares the others too, in every report format.
tool_case(into.diff_says_which_columns
  RUN diff ${into}/opc.csv ${into}/opc_edited.csv ${opc_columns} --key dcs
  STDOUT "^note: 3 of 17 columns compared; 14 not \\(--all-columns compares every column both lists have\\)\n[^\n]*: the same 4 tags\n$")
# Without a header, too: the columns the tag rows fill are counted.
tool_case(into.diff_says_which_columns.no_header
  RUN diff ${into}/hmi.csv ${into}/hmi_edited.csv ${hmi_options}
  STDOUT "^note: 2 of 5 columns compared; 3 not \\(--all-columns [^\n]*\n[^\n]*: the same 3 tags\n$")
tool_case(into.diff_all_columns.no_header
  RUN diff ${into}/hmi.csv ${into}/hmi_edited.csv ${hmi_options} --all-columns
      VERDICT EXIT 1
  STDOUT "^note: 5 of 5 columns compared\nchanged \"AMD.Motor.Drehzahl\" [^\n]*: column 5 \"Ist-Drehzahl\" → \"Drehzahl, gemessen\"\n")
tool_case(into.diff_all_columns.text
  RUN diff ${into}/opc.csv ${into}/opc_edited.csv ${opc_columns} --key dcs
      --all-columns VERDICT EXIT 1
  STDOUT "^note: 17 of 17 columns compared\nchanged \"Boolean1\" \\(index 0, line 2\\): Scan Rate \"100\" → \"200\"; Description \"1-Bit Boolean\" → \"Ein Bit\"\nchanged \"Speicher\" [^\n]*\nchanged \"Zähler\" [^\n]*\n[^\n]*: 0 removed, 0 added, 0 renamed, 3 changed, 0 moved, 1 unchanged\n$")
foreach(format
    "csv|\nchanged,Boolean1,0,0,Description,\"=\"\"1-Bit Boolean\"\"\",Ein Bit\n"
    "json|\"field\": \"Description\", \"old_text\": \"1-Bit Boolean\", \"new_text\": \"Ein Bit\""
    "html|<span class=\"column\" data-column=\"Description\">")
  string(REPLACE "|" ";" format "${format}")
  list(GET format 0 name)
  list(GET format 1 expected)
  tool_case(into.diff_all_columns.${name}
    RUN diff ${into}/opc.csv ${into}/opc_edited.csv ${opc_columns} --key dcs
        --all-columns --format ${name} VERDICT EXIT 1
    STDOUT "${expected}")
endforeach()
# A name a header gives two columns (any case) pairs them in order: the
# second "Notes" of OLD with the second of NEW, shown with its column.
tool_case(into.diff_all_columns.a_name_twice
  RUN diff ${into}/notes_twice_old.csv ${into}/notes_twice_new.csv
      ${opc_columns} --key dcs --all-columns VERDICT EXIT 1
  STDOUT "^note: 5 of 5 columns compared\nchanged \"Tag1\" \\(index 0, line 2\\): notes \\(column 5\\) \"m1\" → \"CHANGED\"\n")
tool_case(into.diff_all_columns.usage.an_archive
  RUN import ${into}/opc.csv ${opc_columns} -o @WORK@/x.tags
  RUN diff @WORK@/x.tags ${into}/opc.csv ${opc_columns} --all-columns EXIT 2
  STDERR "--all-columns compares the columns of two lists; [^\n]*/x.tags is an archive"
  ONLY_FILES x.tags)

# docs/tag-lists.md's walkthrough, on examples/control_systems/: each list
# imports with the options the page gives, and the OPC export takes the
# edited map back.
set(shapes @EXAMPLES@/control_systems)
foreach(step
    "opc.csv|--columns;Address,Tag Name,Eng Units|Name:\tK0200.00\tDCS Name:\tSpeicher\tUnits:\t\n"
    "plc.csv|--columns;Name,Logical Address,-|Name:\tARB_CMD_BLOCKED \tDCS Name:\t%M14.0\tUnits:\tUnknown\n"
    "hmi.csv|--skip-rows;9;--no-header;--delimiter;tab;--columns;1,3,-|Name:\tAMD.BtAbfragen.BildIndex\tDCS Name:\tDB 18 DBW 56\tUnits:\tUnknown\n"
    "comments.txt|--skip-rows;1;--columns;Comment,Device Name,-|Name:\t컨넥션1 OPEN완료\tDCS Name:\tX30\tUnits:\tUnknown\n"
    "remarks.csv|--skip-rows;6;--columns;NAME,NAME,-|Name:\tTest_Tag\tDCS Name:\tTest_Tag\tUnits:\tUnknown\n")
  string(REPLACE "|" ";" step "${step}")
  list(POP_FRONT step list)
  list(POP_BACK step expected)
  tool_case(into.walkthrough.${list}
    RUN import ${shapes}/${list} ${step} -o @WORK@/x.tags
    RUN dump @WORK@/x.tags
    STDOUT "${expected}")
endforeach()
# Without --skip-rows, the comment lines are refused with what to give.
tool_case(into.walkthrough.hmi_comment_lines
  RUN import ${shapes}/hmi.csv --no-header --delimiter tab --columns 1,3,-
      -o @WORK@/x.tags EXIT 1
  STDERR "hmi.csv: line 1: has 1 column; no cell for the DCS name; if the list's rows begin below comment or title lines, give --skip-rows with the number of lines above them\n$"
  ONLY_FILES)
tool_case(into.walkthrough.written_back
  COPY ${shapes}/opc.csv @WORK@/plant.csv
  RUN import ${into}/opc_map.csv -o @WORK@/opc.tags
  RUN export @WORK@/opc.tags --into @WORK@/plant.csv ${opc_columns}
      -o @WORK@/plant.csv
  STDOUT "^[^\n]*/plant.csv: 2 rows changed, 1 went \\(tag not in [^\n]*/opc.tags\\), 1 came \\(new tag\\), 1 unchanged\n$"
  SAME @WORK@/plant.csv ${into}/opc_expected.csv)

# A workbook LIST: its sheet's cells kept as texts, written as a new
# workbook, never over the one read.
if(RUVO_LISTS_WORKBOOKS)
  tool_case(into.workbook
    RUN import ${into}/plc_map.csv -o @WORK@/map.tags
    RUN export @WORK@/map.tags --into ${into}/plc.xlsx ${plc_columns}
        --key model -o @WORK@/out.xlsx
    RUN import @WORK@/out.xlsx --columns "Comment,Path,Data Type" -o @WORK@/x.tags
    RUN dump @WORK@/x.tags
    STDOUT "^Name:\tläuft\tDCS Name:\tTags\tUnits:\tBool\nName:\t\tDCS Name:\tTags\tUnits:\tInt\n$")
  tool_case(into.workbook_summary
    RUN import ${into}/plc_map.csv -o @WORK@/map.tags
    RUN export @WORK@/map.tags --into ${into}/plc.xlsx ${plc_columns}
        --key model -o @WORK@/out.xlsx
    STDOUT "^[^\n]*/out.xlsx: 1 row changed, 1 went [^\n]*, 1 came [^\n]*, 1 unchanged\nthe workbook written holds the sheet's cells as texts: formatting, formulas and other sheets are not kept\n$")
  # The sheet written is named as the one read, so the system that
  # exported it takes it back and import reads it with the same --sheet.
  tool_case(into.workbook_keeps_its_sheet_name
    RUN import ${into}/plc_map.csv -o @WORK@/map.tags
    RUN export @WORK@/map.tags --into ${into}/plc.xlsx ${plc_columns}
        --key model -o @WORK@/out.xlsx
    RUN import @WORK@/out.xlsx --sheet Nope -o @WORK@/x.tags EXIT 1
    STDERR "out.xlsx: has no sheet named \"Nope\" \\(its sheets: \"PLC Tags\"\\)")
  # OUT is written in LIST's form, so a name saying otherwise is refused
  # before anything is written: CSV named .xlsx would be refused
  # as a damaged workbook, a workbook named .csv read as one only by its
  # bytes.
  foreach(pair "plc.csv|plc.xlsx" "plc.xlsx|out.csv" "plc.xlsx|out.TSV")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 list)
    list(GET pair 1 name)
    tool_case(into.usage.out_named_another_form.${list}.${name}
      RUN import ${into}/plc_map.csv -o @WORK@/map.tags
      RUN export @WORK@/map.tags --into ${into}/${list} ${plc_columns}
          --key model -o @WORK@/${name} EXIT 2
      STDERR "${name}\": --into writes OUT as LIST is written"
      ONLY_FILES map.tags)
  endforeach()
  tool_case(into.refused.over_the_workbook
    COPY ${into}/plc.xlsx @WORK@/plc.xlsx
    RUN import ${into}/plc_map.csv -o @WORK@/map.tags
    RUN export @WORK@/map.tags --into @WORK@/plc.xlsx ${plc_columns}
        --key model -o @WORK@/plc.xlsx EXIT 1
    STDERR "plc.xlsx: cannot write it: it is the input"
    SAME @WORK@/plc.xlsx ${into}/plc.xlsx)
endif()
