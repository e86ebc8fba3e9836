/*
 * Runs import, export, dump, info, select and check, and lists them with the review commands in
 * the table that commands() returns. A run function first settles its operand and options,
 * throwing UsageError on a bad combination, then has refuseOutputOverInput compare output and
 * inputs, and then reads, converts and writes. Export with --into leaves this path early and hands
 * the work to exportInto. Writing comes last, so a failed load or a refused text ends the command
 * before its output is begun. The list-reading helpers stand outside the unnamed namespace, so
 * other commands can read lists by the same rules.
 */
#include "commands.h"

#include <iostream>
#include <optional>
#include <ostream>
#include <string>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"
#include "export_into.h"
#include "mask.h"
#include "review_commands.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/spreadsheet_hazards.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "tag_match.h"
#include "textconv.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {

// The braces fill OptionSpec in order: name, alias, flag, repeatable. A third value of true makes
// an option that takes no value, as --bom; kMatch leaves that false and sets the fourth, so that
// it may be given several times.
const OptionSpec kMask{"--mask", ""};
const OptionSpec kMaskFile{"--mask-file", ""};
const OptionSpec kEncoding{"--encoding", ""};
const OptionSpec kBom{"--bom", "", true};
const OptionSpec kDelimiter{"--delimiter", ""};
const OptionSpec kColumns{"--columns", ""};
const OptionSpec kNoHeader{"--no-header", "", true};
const OptionSpec kSkipRows{"--skip-rows", ""};
const OptionSpec kSheet{"--sheet", ""};
const OptionSpec kArchiveEncoding{"--archive-encoding", ""};
const OptionSpec kTextconv{"--textconv", "", true};
const OptionSpec kMatch{"--match", "", false, true};
const OptionSpec kInvert{"--invert", "", true};

// `what` names the operand in the message: with none given the user reads "missing ARCHIVE", with
// two "expects one ARCHIVE". The result refers into `args`, which must outlive it.
const std::string& onlyOperand(const Arguments& args, const char* what) {
  if (args.operands.size() != 1)
    throw UsageError(
        std::string(args.operands.empty() ? "missing " : "expects one ") +
        what);
  return args.operands.front();
}

// For the commands whose output is an archive; export makes its own check because its message has
// to name a LIST. Like onlyOperand, it returns a reference into `args`.
const std::string& outputPath(const Arguments& args) {
  if (!args.has(kOutput.name)) throw UsageError("missing -o ARCHIVE");
  return args.values.at(kOutput.name);
}

LoadedArchive loadFile(const std::string& path) {
  return loadTagArchiveFile(path);
}

void printLines(const std::string& text) {
  writeOutput("-", [&text](std::ostream& out) { out << text; });
}

}  // namespace

// Turns the parsed options into a ListReading. An option that was not given leaves the field as
// ListReading starts it, except `header`, which is set either way. The caller passes its own
// format option; when that is absent, `format` stays unset and readListInput later fills it in
// from the path.
ListReading listReading(const Arguments& args, const OptionSpec& format) {
  ListReading reading;
  // at() throws std::out_of_range for an option that was not given, so a call to this belongs
  // behind a has() check. The spelled-out return type keeps it a reference; plain deduction would
  // copy the string.
  auto value = [&args](const OptionSpec& option) -> const std::string& {
    return args.values.at(option.name);
  };
  if (args.has(format.name)) reading.format = listFormatNamed(value(format));
  if (args.has(kEncoding.name))
    reading.encoding = encodingNamed(value(kEncoding));
  if (args.has(kDelimiter.name))
    reading.delimiter = delimiterNamed(value(kDelimiter));
  if (args.has(kColumns.name)) reading.columns = columnsNamed(value(kColumns));
  reading.header = !args.has(kNoHeader.name);
  if (args.has(kSkipRows.name)) {
    const std::string& rows = value(kSkipRows);
    // std::stoul alone would take " 3" and "+3", and would wrap "-1" round to a huge number, so
    // anything but digits is refused first. Nine digits at most means 999999999 at most, which
    // fits an unsigned long of 32 bits, so the conversion cannot overflow. "007" passes as 7.
    if (rows.empty() || rows.size() > 9 ||
        rows.find_first_not_of("0123456789") != std::string::npos)
      throw UsageError("--skip-rows \"" + rows +
                       "\" is not a number of rows (0 or more)");
    reading.skipRows = std::stoul(rows);
  }
  if (args.has(kSheet.name)) {
    reading.sheet = value(kSheet);
    // The parser lets "--sheet=" through with an empty value, so the empty name has to be caught
    // here.
    if (reading.sheet.empty()) throw UsageError("--sheet needs a sheet's name");
  }
  // Comes after the last field is set, so that the check sees the options together and not one by
  // one.
  checkListOptions(reading);
  return reading;
}

// The options listReading looks at, apart from the format option, which its caller supplies. One
// that listReading learns to read must be added here as well, or parseArguments will refuse it as
// unknown for a command that takes its options from this list.
const std::vector<OptionSpec>& listReadingOptions() {
  static const std::vector<OptionSpec> options = {
      kEncoding, kDelimiter, kColumns, kNoHeader, kSkipRows, kSheet};
  return options;
}

// `notArchive` completes the error message for a path that turns out to hold a tag archive, so
// each caller can point to the command that fits. The result keeps the bytes together with the
// options to read them by.
ListInput readListInput(const std::string& path, const ListReading& reading,
                        const char* notArchive) {
  ListInput input{readInput(path), reading};
  // Looks at the content before the name: an archive called tags.csv is refused with the caller's
  // message instead of being parsed as CSV.
  if (looksLikeTagArchive(input.bytes))
    throw DataError(inputName(path), notArchive);
  // A format given by option wins; the path decides when there was none.
  if (!input.options.format) input.options.format = listFormatFor(path);
  return input;
}

namespace {

// The options are turned into a ListReading before the list is opened, so a mistyped one is
// reported without reading a byte of LIST.
void runImport(const Arguments& args) {
  const std::string& list = onlyOperand(args, "LIST");
  const std::string& output = outputPath(args);
  const ListReading reading = listReading(args, kFormat);
  refuseOutputOverInput(output, {list});
  ListInput input =
      readListInput(list, reading,
                    "is a tag archive, not a list ('ruvo_tagtool export' "
                    "writes an archive's tags as a list)");
  // The bytes are moved out to spare a copy of what may be a large list; `input.bytes` must not be
  // relied on after this call.
  TagList read = readTagList(inputName(list), std::move(input.bytes),
                             input.options, false);
  // Reached once the whole list has been read: a list that readTagList refuses throws above,
  // before the output is touched.
  storeTagArchive(output, read.tags);
}

// Has two forms. Without --into it writes a new list from the archive's tags, and --format,
// --encoding and --delimiter describe that new list. With --into the same options describe the
// existing list as it is read, which is why they are parsed separately in each branch.
void runExport(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  if (!args.has(kOutput.name)) throw UsageError("missing -o LIST");
  const std::string& output = args.values.at(kOutput.name);
  // The name is checked ahead of both forms and before the archive is opened, so an unwritable
  // kind of list costs no load.
  checkWritableListName(output);
  Encoding archiveEncoding = Encoding::kUtf8;
  if (args.has(kArchiveEncoding.name)) {
    archiveEncoding = encodingNamed(args.values.at(kArchiveEncoding.name));
    // UTF-16 is refused because the archive's texts are NUL-terminated strings of bytes, handed
    // over as such, and in UTF-16 every ASCII character brings a zero byte: "A" is 41 00 and would
    // end after one byte.
    if (archiveEncoding == Encoding::kUtf16Le)
      throw UsageError(
          "--archive-encoding names a single-byte encoding: cp1252 or latin1");
  }
  // The name check and the archive's encoding above serve both forms. From here --into goes its
  // own way and returns, so nothing below may be counted on to have run for it.
  if (args.has(kInto.name)) {
    // The list's own form is kept: its options are how it is read.
    if (args.has(kBom.name))
      throw UsageError("--bom: --into keeps the list's own byte-order mark");
    exportInto(args, archive, output, listReading(args, kFormat),
               archiveEncoding);
    return;
  }
  // The command table accepts these options for the sake of --into. In the plain form nothing
  // would read them, so "export A -o L.csv --sheet X" is refused here rather than run with --sheet
  // silently ignored.
  for (const OptionSpec& option :
       {kIntoKey, kColumns, kNoHeader, kSkipRows, kSheet})
    if (args.has(option.name))
      throw UsageError(option.name + " reads the list of --into LIST");
  ListWriting writing;
  // An explicit --format wins over the suffix of the output's name. That also gives "-o -" a way
  // to choose, since standard output has no suffix.
  writing.format = args.has(kFormat.name)
                       ? listFormatNamed(args.values.at(kFormat.name), true)
                       : writtenFormatFor(output);
  writing.bom = args.has(kBom.name);
  if (args.has(kEncoding.name))
    writing.encoding = encodingNamed(args.values.at(kEncoding.name));
  if (args.has(kDelimiter.name))
    writing.delimiter = delimiterNamed(args.values.at(kDelimiter.name));
  // Needs the format, byte-order mark, encoding and delimiter all set, so new fields of
  // ListWriting belong above it.
  checkListWriting(writing);
  refuseOutputOverInput(output, {archive});
  // Refused before a load that could take minutes and gigabytes.
  const std::optional<int> stored = writing.format == ListFormat::kXlsx
                                        ? storedTagCount(archive)
                                        : std::nullopt;
  // A count equal to the limit passes; one more is refused. An empty `stored` means another
  // format, or a count that could not be told, and the export goes on to the full load, which
  // reports what is wrong with the archive if it does not load.
  if (stored && *stored > kWorkbookTagRows)
    throw DataError(inputName(archive),
                    "holds " + std::to_string(*stored) +
                        " tags, more than a workbook's sheet holds (" +
                        std::to_string(kWorkbookTagRows) +
                        " rows below the header): write CSV or "
                        "tab-separated text (-o LIST.csv)");
  LoadedArchive loaded = loadFile(archive);
  // Works on the loaded tags in place, which is why `loaded` is not const. It has to come before
  // writeOutput: a text it refuses then stops the export with no list begun, and the writer and
  // the warning below both see the tags as it leaves them.
  makeListable(inputName(archive), loaded.tags, archiveEncoding);
  // The lambda holds references to `loaded`, `writing` and `archive`, so it must have run by the
  // time writeOutput returns.
  writeOutput(output, [&](std::ostream& out) {
    writeTagList(out, loaded.tags, writing, inputName(archive));
  });
  // Comes after the write, so a list that could not be written gives no warning about its
  // contents. The warning does not fail the command.
  const std::string warning =
      spreadsheetWarning(findSpreadsheetHazards(loaded.tags, writing, 5),
                         loaded.tags, outputName(output));
  // Goes to standard error because the list itself may be on standard output with "-o -". No line
  // end is added here: the warning's text has to bring its own.
  if (!warning.empty()) std::cerr << "ruvo_tagtool: warning: " << warning;
}

void runDump(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  // Standard output can be redirected to a file, ARCHIVE included, so it is compared with the
  // input like a named output.
  refuseOutputOverInput("-", {archive});
  // writeTextconv gets the path and not loaded tags: a file that does not load must still yield a
  // line saying what it is. Loading it here first would throw instead.
  if (args.has(kTextconv.name)) {
    writeOutput("-",
                [&archive](std::ostream& out) { writeTextconv(out, archive); });
    return;
  }
  // Loaded in full before writeOutput is called, so an unsound archive prints an error and not
  // half its tags.
  LoadedArchive loaded = loadFile(archive);
  writeOutput("-", [&loaded](std::ostream& out) { out << loaded.tags; });
}

void runInfo(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  refuseOutputOverInput("-", {archive});
  LoadedArchive loaded = loadFile(archive);
  OvTagArray& tags = loaded.tags;
  // The lengths are bytes, not characters: in UTF-8 the units "°C" count as 3, since the degree
  // sign takes two bytes. The report is built as one string after the load, so a failed load
  // prints no part of it.
  printLines(
      "tags: " + std::to_string(tags.GetTagCount()) +
      "\nlayout version: " + std::to_string(loaded.layoutVersion) +
      "\nlongest model name: " + std::to_string(tags.GetMaxModelTagLength()) +
      " bytes\nlongest DCS name: " + std::to_string(tags.GetMaxDCSTagLength()) +
      " bytes\nlongest units: " + std::to_string(tags.GetMaxUnitsLength()) +
      " bytes\n");
}

// Both forms end in the same step: a mask of one integer a tag, from which OvTagArray's
// constructor picks the tags to store. --match computes the mask from the loaded tags; --mask and
// --mask-file bring it from outside, so its length has to be checked.
void runSelect(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  const std::string& output = outputPath(args);
  const bool inlineMask = args.has(kMask.name);
  const bool byMatch = args.has(kMatch.name);
  // The bools add up as integers: none of the three gives 0, --mask with --match gives 2, and both
  // are refused.
  if (inlineMask + args.has(kMaskFile.name) + byMatch != 1)
    throw UsageError("needs one of --mask, --mask-file and --match");
  // --invert has no effect on a mask given by hand, so it is refused there rather than ignored.
  if (args.has(kInvert.name) && !byMatch)
    throw UsageError("--invert inverts --match; give one");
  if (byMatch) {
    std::vector<TagMatch> matches;
    // Reads `repeated`, since `values` keeps just the last one given: after --match 'dcs=FIC-*'
    // --match 'units=%' it would hold "units=%" alone. The patterns are parsed before the load, so
    // a malformed one is reported at once.
    for (const std::string& match : args.repeated.at(kMatch.name))
      matches.push_back(tagMatchNamed(match));
    refuseOutputOverInput(output, {archive});
    LoadedArchive loaded = loadFile(archive);
    // Made from the loaded tags themselves, so this form has no counterpart to the length check
    // that a mask from outside needs.
    OvMathLA::vector<int> mask =
        matchMask(loaded.tags, matches, args.has(kInvert.name));
    OvTagArray selected(loaded.tags, mask);
    storeTagArchive(output, selected);
    return;
  }
  // Stays empty for --mask, and is then passed to refuseOutputOverInput all the same, which
  // therefore has to accept an empty path among the inputs.
  const std::string maskPath =
      inlineMask ? std::string() : args.values.at(kMaskFile.name);
  // Standard input can be read through just once: whichever of the two came second would find it
  // at its end.
  if (archive == "-" && maskPath == "-")
    throw UsageError("the archive and the mask cannot both be standard input");
  refuseOutputOverInput(output, {archive, maskPath});

  // The mask is parsed before the archive is loaded, so a mistake in it shows without waiting for
  // a large load.
  OvMathLA::vector<int> mask =
      inlineMask ? parseMask(args.values.at(kMask.name))
                 : parseMaskFile(inputName(maskPath), readInput(maskPath));
  LoadedArchive loaded = loadFile(archive);
  // The library would quietly drop the tags past a short mask; a mask that
  // does not match the archive is far more likely a mistake.
  if (mask.size() != loaded.tags.GetTagCount())
    throw DataError(inputName(archive),
                    "holds " + std::to_string(loaded.tags.GetTagCount()) +
                        " tags, but the mask has " +
                        std::to_string(mask.size()) + " entries");
  // The lengths agree by now. For four tags, the mask 0,1,0,1 stores the second and the fourth;
  // 0,1,0 has been refused above.
  OvTagArray selected(loaded.tags, mask);
  storeTagArchive(output, selected);
}

// Has no branch for an unsound archive: loadFile throws, and that exception carries what is wrong.
// Reaching the verdict at all means that the load succeeded.
void runCheck(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  refuseOutputOverInput("-", {archive});
  LoadedArchive loaded = loadFile(archive);
  std::string verdict = inputName(archive) + ": sound, " +
                        std::to_string(loaded.tags.GetTagCount()) +
                        " tags, layout version " +
                        std::to_string(loaded.layoutVersion);
  // Bytes after the tag array do not make the archive unsound; they are added to the verdict, as
  // in "sound, 6 tags, layout version 1; 4 more bytes follow the tag array".
  if (loaded.bytesAfter)
    verdict += "; " + std::to_string(loaded.bytesAfter) +
               " more bytes follow the tag array";
  printLines(verdict + "\n");
}

}  // namespace

// An entry holds the command's name, its summary, its help text, the options it accepts and the
// function that runs it. A new option must go into both the help text and the option list:
// parseArguments refuses one that is not in the list it is given, even if the run function looks
// for it. --help needs no entry, as the parser handles it itself. The table is built on the first
// call, not at start-up, so calls made once main has begun copy OptionSpec constants that already
// exist.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"import",
       "store a list of tags (CSV, tab-separated, workbook) as an archive",
       "usage: ruvo_tagtool import LIST -o ARCHIVE [--format csv|tsv]\n"
       "                           [--encoding NAME] [--delimiter C]\n"
       "                           [--columns MODEL,DCS,UNITS] [--no-header]\n"
       "                           [--skip-rows N] [--sheet NAME]\n"
       "\n"
       "Reads the tags of LIST and stores them as the tag archive ARCHIVE.\n"
       "\n"
       "LIST is CSV when its name ends in .csv, tab-separated text otherwise\n"
       "(a field may be quoted as in RFC 4180), or a workbook (.xlsx, .ods).\n"
       "After --skip-rows N rows, the first row that is not blank is the\n"
       "header: it names the columns \"Model name\", \"DCS name\" and "
       "\"Units\"\n"
       "(any case, in any order), or those --columns names; other columns\n"
       "are ignored, and a cell past the header's last column must be empty.\n"
       "With --no-header, the first three columns (or those --columns names\n"
       "by number or letter) are the tag's. Rows whose tag cells are empty\n"
       "are skipped; texts are kept byte for byte, at most 1023 bytes each.\n"
       "A first line \"sep=C\" names the separator; else, when the header\n"
       "yields the columns only when split at ';', ',' or a tab, that one is\n"
       "used. LIST is UTF-8 (a byte-order mark is dropped), UTF-16 with a\n"
       "byte-order mark, or in the --encoding given. A LIST whose first line\n"
       "starts with \"Name:<TAB>\" is read as the output of 'ruvo_tagtool\n"
       "dump', and one whose first line is \"# ruvo_tagtool dump --textconv\"\n"
       "as that of 'dump --textconv'. docs/tag-lists.md tells the details.\n"
       "\n"
       "ARCHIVE is replaced only once it has been written completely; a\n"
       "refused list leaves it untouched, and it may not be LIST itself.\n"
       "\n"
       "  -o, --output ARCHIVE   where to store the tags ('-': standard "
       "output)\n"
       "  --format csv|tsv       read LIST as CSV or tab-separated text\n"
       "  --encoding NAME        LIST without a byte-order mark is in NAME:\n"
       "                         utf-8 (the default), cp1252, latin1 or\n"
       "                         utf-16le\n"
       "  --delimiter C          fields are separated by C: , ; | or tab\n"
       "  --columns M,D,U        the columns of the model name, DCS name and\n"
       "                         units: header names, numbers from 1, or\n"
       "                         letters (A, AB); one may serve two fields\n"
       "  --no-header            the list has no header row\n"
       "  --skip-rows N          skip N rows (a title, say) before the header\n"
       "  --sheet NAME           the workbook's sheet to read (the first)\n"
       "  -h, --help             show this help\n",
       {kOutput, kFormat, kEncoding, kDelimiter, kColumns, kNoHeader, kSkipRows,
        kSheet},
       runImport},
      {"export",
       "write the tags of an archive as a list (CSV, tab-separated, .xlsx)",
       "usage: ruvo_tagtool export ARCHIVE -o LIST [--format csv|tsv|xlsx] "
       "[--bom]\n"
       "                           [--encoding NAME] [--delimiter C]\n"
       "                           [--archive-encoding cp1252|latin1]\n"
       "       ruvo_tagtool export ARCHIVE --into LIST -o OUT [--key "
       "dcs|model]\n"
       "                           [import's options for reading LIST]\n"
       "\n"
       "Writes the tags of ARCHIVE as the list LIST: the header row \"Model\n"
       "name\", \"DCS name\", \"Units\", then a row a tag, rows ending in "
       "LF.\n"
       "LIST is tab-separated when its name ends in .tsv or .txt, an Excel\n"
       "workbook when it ends in .xlsx, CSV otherwise; a field is quoted\n"
       "(RFC 4180) only where it must be. 'ruvo_tagtool import' reads LIST\n"
       "back into the same tags. LIST may not be ARCHIVE itself, nor end in\n"
       "the suffix of a workbook it cannot write (.ods, .xls, .xlsm, ...).\n"
       "\n"
       "A spreadsheet opening a CSV the usual way changes some texts: it runs\n"
       "=1+1 as a formula, reads 80.0, 0012 and 2024-01-02 as numbers and\n"
       "dates, and without a byte-order mark reads non-ASCII text as other\n"
       "characters. The CSV holds every text as it is; export then says on\n"
       "standard error how many texts a spreadsheet would change, and which.\n"
       "An .xlsx workbook keeps every text, whatever it holds.\n"
       "\n"
       "With --into LIST, the tags are written into LIST, read as import\n"
       "reads it (--format csv|tsv, --encoding, --delimiter, --columns,\n"
       "--no-header, --skip-rows, --sheet), and the result is OUT (which may\n"
       "be LIST). LIST's rows holding tags are matched to ARCHIVE's tags by\n"
       "--key (the DCS name, or the model name; the rows of a key that\n"
       "repeats take that key's tags in order) and get their texts in the\n"
       "three tag columns. Every other cell and row, the header, column\n"
       "order, separator, quoting, encoding, byte-order mark and line ends\n"
       "stay byte for byte, as does every row whose texts did not change; a\n"
       "row whose tag ARCHIVE no longer has goes, and a new tag gets a row at\n"
       "the end with its other cells empty. A workbook LIST keeps its sheet's\n"
       "cells as texts, not their formatting. Prints how many rows changed,\n"
       "went and came.\n"
       "\n"
       "  -o, --output LIST        where to write the list ('-': standard "
       "output)\n"
       "  --format csv|tsv|xlsx    write CSV, tab-separated text or a "
       "workbook\n"
       "  --encoding NAME          write the list in NAME: utf-8 (the "
       "default),\n"
       "                           cp1252, latin1, or utf-16le (with a\n"
       "                           byte-order mark, Excel's \"Unicode "
       "Text\")\n"
       "  --bom                    begin with a UTF-8 byte-order mark (for "
       "Excel)\n"
       "  --delimiter C            separate fields by C: , ; | or tab\n"
       "  --archive-encoding NAME  the archive's texts are in NAME (cp1252 "
       "or\n"
       "                           latin1), not UTF-8: convert them\n"
       "  --into LIST              write the tags into LIST (see above)\n"
       "  --key dcs|model          match LIST's rows to the tags by this "
       "text\n"
       "  -h, --help               show this help\n",
       {kOutput, kFormat, kBom, kEncoding, kDelimiter, kArchiveEncoding, kInto,
        kIntoKey, kColumns, kNoHeader, kSkipRows, kSheet},
       runExport},
      {"dump",
       "print every tag of an archive",
       "usage: ruvo_tagtool dump ARCHIVE [--textconv]\n"
       "\n"
       "Prints every tag of ARCHIVE, one line each:\n"
       "Name:<TAB>model<TAB>DCS Name:<TAB>dcs<TAB>Units:<TAB>units\n"
       "\n"
       "  --textconv   as git's textconv shows archives (git-setup): after a\n"
       "               first line \"# ruvo_tagtool dump --textconv\", texts\n"
       "               escaped (\\\\ \\t \\n \\r \\xHH, and \\u202E for a\n"
       "               character that shows nothing), so each tag is one\n"
       "               line and reads as it is; a file that is no sound\n"
       "               archive is one line \"# ...\" saying what it is, with\n"
       "               status 0. 'ruvo_tagtool import' reads the escaped\n"
       "               lines back\n"
       "  -h, --help   show this help\n",
       {kTextconv},
       runDump},
      {"info",
       "tag count, layout version and longest texts of an archive",
       "usage: ruvo_tagtool info ARCHIVE\n"
       "\n"
       "Prints the number of tags in ARCHIVE, the layout version it was\n"
       "stored with, and the byte length of the longest model name, DCS name\n"
       "and units.\n"
       "\n"
       "  -h, --help   show this help\n",
       {},
       runInfo},
      {"select",
       "store the tags of an archive that a mask or patterns select",
       "usage: ruvo_tagtool select ARCHIVE (--mask LIST | --mask-file FILE) "
       "-o OUT\n"
       "       ruvo_tagtool select ARCHIVE --match FIELD=GLOB... [--invert] "
       "-o OUT\n"
       "\n"
       "Stores in OUT the tags of ARCHIVE whose mask entry is not zero, in\n"
       "their order. The mask holds one integer for every tag, separated by\n"
       "commas or white space. Or stores the tags whose texts match every\n"
       "--match: FIELD is model, dcs or units, GLOB a pattern the whole text\n"
       "must match, case counting: * any run of characters, ? one character\n"
       "(of UTF-8), [a-z] one of a set ([!a-z] one not in it), \\ before a\n"
       "character makes it stand for itself. Quote GLOB for the shell.\n"
       "\n"
       "  --mask LIST          the mask, e.g. 0,1,0,1\n"
       "  --mask-file FILE     read the mask from FILE ('-': standard input)\n"
       "  --match FIELD=GLOB   e.g. --match 'dcs=FIC-1*' (again: all must "
       "hold)\n"
       "  --invert             store the tags that --match does not select\n"
       "  -o, --output OUT     where to store the tags ('-': standard "
       "output)\n"
       "  -h, --help           show this help\n",
       {kMask, kMaskFile, kMatch, kInvert, kOutput},
       runSelect},
      {"check",
       "say whether an archive loads",
       "usage: ruvo_tagtool check ARCHIVE\n"
       "\n"
       "Loads ARCHIVE and says whether it is sound; if not, what is wrong and\n"
       "at which byte, with exit status 1.\n"
       "\n"
       "  -h, --help   show this help\n",
       {},
       runCheck},
      diffCommand(),
      lintCommand(),
      mergeCommand(),
      gitSetupCommand(),
  };
  return table;
}

}  // namespace tagtool
