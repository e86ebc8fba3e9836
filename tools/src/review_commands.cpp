/*
 * Builds the four commands that compare, check and merge tag lists or archives and print or
 * install the git settings for them. Each Command made at the end pairs a help text and an option
 * list with a run function, which gets the parsed Arguments. The run functions for diff, lint and
 * merge settle operands, options and output paths first, then read the inputs whole, compute a
 * result, and only then write it. Trouble leaves them as UsageError or DataError; differences,
 * findings or unsettled conflicts leave as a thrown Verdict once the output is written, so the
 * caller gets both a full report and a failing status.
 */
#include "review_commands.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "git_setup.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_lists/workbook.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/diff_columns.h"
#include "ruvo_review/inputs.h"
#include "ruvo_review/lint.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/merge_files.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/row_merge.h"
#include "ruvo_review/shown_text.h"

namespace tagtool {
using namespace ruvo_lists;
using namespace ruvo_review;

namespace {

// The first text is the long name, under which Arguments files what was given; the second is the
// short form, empty where there is none. A true in third place marks a switch, which the code here
// only asks for with args.has and whose value it never reads.
const OptionSpec kKey{"--key", ""};
const OptionSpec kInputFormat{"--input-format", ""};
const OptionSpec kIgnore{"--ignore", ""};
const OptionSpec kApply{"--apply", "", true};
const OptionSpec kCommand{"--command", ""};
const OptionSpec kAllColumns{"--all-columns", "", true};
const OptionSpec kFavor{"--favor", ""};
const OptionSpec kConflicts{"--conflicts", ""};
const OptionSpec kQuiet{"--quiet", "-q", true};
const OptionSpec kPlain{"--plain", "", true};
const OptionSpec kContext{"--context", ""};
const OptionSpec kAllRows{"--all-rows", "", true};
// The fourth member marks an option that may be given again and again: its texts are collected in
// args.repeated, not in args.values, so value() is no way to read it.
const OptionSpec kPlaceholder{"--placeholder", "", false, true};
const OptionSpec kAll{"--all", "", true};

// Looks an option up by its long name and gives a copy of its text, or `otherwise` when it was not
// given. Testing has() first matters, since at() throws for a name that is not there.
std::string value(const Arguments& args, const OptionSpec& option,
                  const std::string& otherwise) {
  return args.has(option.name) ? args.values.at(option.name) : otherwise;
}

// The texts that name nothing: the defaults and each --placeholder.
Placeholders placeholdersOf(const Arguments& args) {
  Placeholders placeholders;
  // With no --placeholder there may be no entry at all, hence find and the test against end(); the
  // defaults then stand alone.
  auto given = args.repeated.find(kPlaceholder.name);
  if (given != args.repeated.end())
    for (const std::string& text : given->second) placeholders.add(text);
  return placeholders;
}

// --quiet, --plain, --context and --all-rows, each refused with a format
// that it does not change.
ReportOptions reportOptions(const Arguments& args, ReportFormat format) {
  ReportOptions options;
  // Tells whether an option was given and throws if it was given with another format than `with`.
  // An option left out returns before the format is looked at, so "--format csv" alone passes,
  // while "--format csv --quiet" ends in "--quiet is for --format text". The calls below run in
  // order, so the first misfit is the one reported.
  auto only = [&](const OptionSpec& option, ReportFormat with,
                  const char* name) {
    if (!args.has(option.name)) return false;
    if (format != with)
      throw UsageError(option.name + " is for --format " + name);
    return true;
  };
  options.quiet = only(kQuiet, ReportFormat::kText, "text");
  options.plain = only(kPlain, ReportFormat::kCsv, "csv");
  options.allRows = only(kAllRows, ReportFormat::kHtml, "html");
  options.allFindings = only(kAll, ReportFormat::kText, "text");
  // Both belong to the text format, so the checks above let the pair through; it has to be refused
  // here.
  if (options.allFindings && options.quiet)
    throw UsageError("--all and --quiet ask for opposites: give one");
  if (only(kContext, ReportFormat::kHtml, "html")) {
    const std::string& text = args.values.at(kContext.name);
    std::size_t rows = 0;
    // At most nine digits are taken, so the largest number is 999999999, which fits a std::size_t
    // of 32 bits. The empty text is refused here too, since the loop below would not run for it
    // and would leave `digits` as it is.
    bool digits = !text.empty() && text.size() <= 9;
    // One pass both checks and converts: "250" takes `rows` through 2, 25 and 250. For "12a"
    // `digits` turns false at the last character and stays so; `rows` is then meaningless, but the
    // throw below comes before it is used.
    for (char c : text) {
      digits = digits && c >= '0' && c <= '9';
      rows = rows * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!digits)
      throw UsageError("--context takes a number of rows, not \"" + text +
                       "\"");
    // Set only when --context was given, so otherwise the default of ReportOptions holds.
    options.context = rows;
  }
  return options;
}

// The options of a review command: its own, then those of list reading.
std::vector<OptionSpec> withListOptions(std::vector<OptionSpec> own) {
  // `own` is a copy, so the shared options can be appended to it. Callers must not list
  // --input-format themselves; the run functions read it back through listReading(args,
  // kInputFormat).
  own.push_back(kInputFormat);
  for (const OptionSpec& option : listReadingOptions()) own.push_back(option);
  return own;
}

// Compares the other columns of OLD and NEW, read again as rows (only
// lists have them).
void compareAllColumnsOf(DiffResult& diff, const std::string& before,
                         const std::string& after, const ListReading& reading,
                         const TagSource& old, TagSource& now) {
  // One archive is enough to refuse. The message names OLD when OLD is the archive, even if NEW is
  // one as well, and NEW otherwise.
  if (!old.list || !now.list)
    throw UsageError("--all-columns compares the columns of two lists; " +
                     (old.list ? now.name : old.name) + " is an archive");
  // Reads a file a second time, now as rows with every column. The options are copied for each
  // file because the format may be filled in from the path: without --input-format, OLD and NEW
  // can be of different formats, and the choice for one must not carry over to the other.
  auto rowsOf = [&reading](const std::string& path, const TagSource& source) {
    ListOptions options = reading;
    if (!options.format) options.format = listFormatFor(path);
    return ListRows::read(source.name, readInput(path), options);
  };
  // By now the first reading has used standard input up, so a second one would find nothing there.
  // The check stands before either call of rowsOf.
  if (before == "-" || after == "-")
    throw UsageError(
        "--all-columns reads OLD and NEW twice: neither can be "
        "standard input");
  compareAllColumns(diff, rowsOf(before, old), rowsOf(after, now), now.tags);
}

// Runs `diff`. Everything that can be judged from the command line alone is checked before an
// input is opened, so a mistyped option is reported without reading large files first.
void runDiff(const Arguments& args) {
  if (args.operands.size() != 2)
    throw UsageError(args.operands.size() < 2 ? "needs OLD and NEW"
                                              : "expects only OLD and NEW");
  const std::string& before = args.operands[0];
  const std::string& after = args.operands[1];
  // Standard input can be read through only once, so it can serve as one side at most.
  if (before == "-" && after == "-")
    throw UsageError("OLD and NEW cannot both be standard input");
  const Key key = keyNamed(value(args, kKey, "model"));
  // The second argument is true here and false in runLint: html is a format of diff alone, as the
  // two help texts say.
  const ReportFormat format =
      reportFormatNamed(value(args, kFormat, "text"), true);
  const ReportOptions options = reportOptions(args, format);
  const Placeholders placeholders = placeholdersOf(args);
  const std::string output = value(args, kOutput, "-");
  // Must come before anything is written: a report sent to OLD or NEW would destroy the tags it
  // describes.
  refuseOutputOverInput(output, {before, after});
  const ListReading reading = listReading(args, kInputFormat);
  std::pair<TagSource, TagSource> inputs = readBoth(before, after, reading);
  TagSource& old = inputs.first;
  TagSource& now = inputs.second;
  DiffResult diff = diffTags(old, now, key, placeholders);
  // The two branches exclude each other: either every shared column is compared and added to
  // `diff`, or the columns are only counted, for the report to say how many went uncompared.
  if (args.has(kAllColumns.name))
    compareAllColumnsOf(diff, before, after, reading, old, now);
  else
    countColumns(diff, old, now);
  writeOutput(output, [&](std::ostream& out) {
    writeDiff(out, format, diff, old, now, options);
  });
  // Has to follow the report, since writeDiff still works from both sources.
  releaseBoth(old, now);
  // Thrown last, when the report is complete: a difference is a result, not trouble, and gives the
  // status 1 that the help promises.
  if (!diff.same()) throw Verdict{kDataFailure};
}

// Runs `lint` on one input, in the same order as runDiff: options and output path first, then the
// reading, the report and the verdict.
void runLint(const Arguments& args) {
  if (args.operands.size() != 1)
    throw UsageError(args.operands.empty() ? "missing INPUT"
                                           : "expects one INPUT");
  const std::string& input = args.operands.front();
  const ReportFormat format =
      reportFormatNamed(value(args, kFormat, "text"), false);
  // Without --ignore the set is empty and no kind is left out.
  const std::set<FindingKind> ignored =
      args.has(kIgnore.name) ? findingKindsNamed(args.values.at(kIgnore.name))
                             : std::set<FindingKind>();
  const ReportOptions options = reportOptions(args, format);
  const Placeholders placeholders = placeholdersOf(args);
  const std::string output = value(args, kOutput, "-");
  refuseOutputOverInput(output, {input});
  TagSource source = readTagSource(input, listReading(args, kInputFormat));
  const LintResult lint = lintTags(source, ignored, placeholders);
  // The JSON writer gets no options because none can be set at this point: reportOptions throws
  // for every one of them unless the format is text, csv or html. The last branch is JSON since
  // html was not admitted above.
  writeOutput(output, [&](std::ostream& out) {
    if (format == ReportFormat::kText)
      writeLintText(out, lint, source, options);
    else if (format == ReportFormat::kCsv)
      writeLintCsv(out, lint, source, options);
    else
      writeLintJson(out, lint, source);
  });
  if (!lint.clean()) throw Verdict{kDataFailure};
}

// Takes the two names exactly as spelled, case included. Favor::kNone cannot be asked for by name;
// runMerge uses it when --favor is absent.
Favor favorNamed(const std::string& name) {
  if (name == "ours") return Favor::kOurs;
  if (name == "theirs") return Favor::kTheirs;
  throw UsageError("unknown --favor \"" + name +
                   "\" (expected ours or theirs)");
}

// Runs `merge`. The result is written first, then the conflict list, and the conflicts are
// reported on standard error last, so OUT holds the merged tags even when the command ends with a
// failing status.
void runMerge(const Arguments& args) {
  if (args.operands.size() != 3)
    throw UsageError(args.operands.size() < 3
                         ? "needs BASE, OURS and THEIRS"
                         : "expects only BASE, OURS and THEIRS");
  const std::string& basePath = args.operands[0];
  const std::string& oursPath = args.operands[1];
  const std::string& theirsPath = args.operands[2];
  // Unlike diff and lint, merge has no default output: the user must name OUT, though "-" for
  // standard output is accepted.
  if (!args.has(kOutput.name)) throw UsageError("missing -o OUT");
  const std::string& output = args.values.at(kOutput.name);
  int fromStdin = 0;
  // The comparison adds 1 for each operand that is "-", so "- ours.csv -" counts 2 and is refused.
  for (const std::string& path : args.operands) fromStdin += path == "-";
  if (fromStdin > 1)
    throw UsageError("only one of BASE, OURS and THEIRS can be standard input");
  const Key key = keyNamed(value(args, kKey, "model"));
  const Favor favor = args.has(kFavor.name)
                          ? favorNamed(args.values.at(kFavor.name))
                          : Favor::kNone;
  // An empty path stands for no conflict list in all the tests below.
  const std::string conflictsPath = value(args, kConflicts, "");
  const bool conflictsJson = hasSuffix(conflictsPath, ".json");
  // The suffix picks the format, so any other is refused now, before the merge has been done and
  // OUT written.
  if (!conflictsPath.empty() && !conflictsJson &&
      !hasSuffix(conflictsPath, ".csv"))
    throw UsageError("--conflicts needs a file ending in .csv or .json");
  // OUT may be OURS (git's merge driver writes the result there): every
  // input is read whole before anything is written. Never BASE or THEIRS,
  // nor standard output that is OURS' file: written in place, not
  // replaced, it would keep the old bytes past the new end. The conflict
  // list goes over no input nor OUT.
  if (output == "-")
    refuseOutputOverInput(output, {basePath, oursPath, theirsPath});
  else
    refuseOutputOverInput(output, {basePath, theirsPath});
  if (!conflictsPath.empty()) {
    refuseOutputOverInput(conflictsPath, {basePath, oursPath, theirsPath});
    // Two paths can name one file while differing in spelling, so the files are compared, not the
    // texts. Were they the same, the conflict list would overwrite the merged result written just
    // before it. Standard output is no path to compare.
    if (output != "-" && namesOneFile(conflictsPath, output))
      throw UsageError("--conflicts " + conflictsPath +
                       " is OUT itself: give the conflict list a file of its "
                       "own");
  }
  const ListReading reading = listReading(args, kInputFormat);
  MergeInput inputs[3];
  readMergeInputs(basePath, oursPath, theirsPath, reading, inputs);
  MergeInput &base = inputs[0], &ours = inputs[1], &theirs = inputs[2];
  // The result takes the form of OURS: an archive; a list merged row by
  // row, every column, written in OURS' own form (a workbook by its bytes,
  // whatever its name: git's %A has no suffix). What cannot be written is
  // refused before anything is.
  RowMerge rows;
  // `rows` serves both branches: a list fills it whole, an archive only its `merge` member. The
  // code after the branches can then report conflicts without knowing which form was merged.
  if (ours.list) {
    // Passes text lists (kNone) and .xlsx; any other kind of workbook can be read but not written
    // back in its own form.
    if (ours.workbook != WorkbookKind::kNone &&
        ours.workbook != WorkbookKind::kXlsx)
      throw DataError(ours.name,
                      std::string("is ") + workbookKindName(ours.workbook) +
                          ", which merge cannot write: save OURS as .xlsx or "
                          "CSV and merge again");
    // Only one sheet is merged and written, so a second one in OURS would vanish from OUT, which
    // may be OURS itself. The user is told rather than left to find out.
    if (!ours.otherSheet.empty())
      throw DataError(ours.name,
                      "holds the sheet \"" + ours.otherSheet +
                          "\" besides the sheet merged (\"" +
                          ours.rows->form().sheet +
                          "\"), which merge would drop, writing one sheet: "
                          "move it to a workbook of its own, or merge the "
                          "sheet saved as CSV");
    // The merge is finished before writeOutput is called, so whatever mergeRows refuses by
    // throwing leaves OUT as it was.
    rows = mergeRows(base, ours, theirs, key, favor);
    writeOutput(output,
                [&](std::ostream& out) { writeMergedRows(out, rows, ours); });
    // Comes after the writing, so a write that throws gives no warning about a workbook. It goes
    // to standard error because standard output may be carrying the merged list.
    if (ours.rows->form().workbook)
      std::cerr << "ruvo_tagtool: warning: " << outputName(output)
                << ": the workbook written holds the sheet's cells as texts: "
                   "formatting and formulas are not kept\n";
  } else {
    // Archives have just the three texts of a tag, so they merge as records, by rules made from
    // the key, instead of as rows with columns.
    rows.merge = mergeRecords(base.records, ours.records, theirs.records,
                              tagRules(key), favor);
    storeMergedArchive(output, rows.merge, base, ours, theirs);
  }
  const RecordMerge& merge = rows.merge;
  // Written before the test for a clean merge, so the file is brought up to date even when there
  // are no conflicts, and a list from an earlier run is not mistaken for this one's.
  if (!conflictsPath.empty())
    writeOutput(conflictsPath, [&](std::ostream& out) {
      if (conflictsJson)
        writeConflictsJson(out, merge);
      else
        writeConflictsCsv(out, merge);
    });
  if (merge.clean()) return;
  // A flood of conflicts is cut short on a terminal's standard error: the
  // FILE of --conflicts holds them all.
  constexpr std::size_t kShown = 100;
  std::string report;
  // Stops at the end of the conflicts or after kShown lines. With 250 conflicts the report has 100
  // lines and then "... and 150 conflicts more"; with exactly 100 it has no such line.
  for (std::size_t i = 0; i < merge.conflicts.size() && i < kShown; ++i)
    report += merge.conflicts[i].line + "\n";
  if (merge.conflicts.size() > kShown)
    report +=
        "... and " + std::to_string(merge.conflicts.size() - kShown) +
        " conflicts more" +
        (conflictsPath.empty() ? " (--conflicts FILE lists them all)"
                               : " (" + conflictsPath + " lists them all)") +
        "\n";
  // Without --favor the conflicts are still open, so the verdict makes git mark the file
  // conflicted although OUT is already written. With --favor the function notes them and returns
  // normally, which gives status 0.
  if (favor == Favor::kNone) {
    std::cerr << report << std::flush;
    throw Verdict{kDataFailure};
  }
  // Settled for one side: merged, each settled conflict noted.
  std::cerr << plural(merge.conflicts.size(), "conflict", "conflicts")
            << " settled for " << (favor == Favor::kOurs ? "ours" : "theirs")
            << ":\n"
            << report << std::flush;
}

// Runs `git-setup`. The working repository is changed only with --apply; otherwise the settings
// are just shown.
void runGitSetup(const Arguments& args) {
  if (!args.operands.empty()) throw UsageError("takes no operands");
  // A path from --command is made absolute and quoted for git's shell by gitCommandFor, which
  // throws for one the config cannot carry. The default needs none of that and goes in as it is.
  const std::string command = args.has(kCommand.name)
                                  ? gitCommandFor(args.values.at(kCommand.name))
                                  : kGitCommand;
  // The printed form puts each part under a line starting with #, which is a comment in both
  // files, so the parts can be pasted with their headings. Only applyGitSetup tries the command;
  // printing does not.
  const std::string report = args.has(kApply.name)
                                 ? applyGitSetup(command)
                                 : std::string("# .gitattributes\n") +
                                       kGitAttributes + "# .git/config\n" +
                                       gitConfig(command);
  // The report is complete before output starts, so a refusal by applyGitSetup leaves standard
  // output empty.
  writeOutput("-", [&report](std::ostream& out) { out << report; });
}

}  // namespace

// The members are the name, a one-line summary, the help, the options, the run function and a
// status. The option list and the help are kept apart, so a new option has to be added to both,
// and read in runDiff or reportOptions. The status given here is kUsageFailure, keeping trouble (2
// in the help) distinct from the kDataFailure of a Verdict, which means that the tags differ.
Command diffCommand() {
  return {
      "diff",
      "the tags removed, added, renamed, changed and moved between versions",
      "usage: ruvo_tagtool diff OLD NEW [--key model|dcs] [--all-columns]\n"
      "                         [--format text|csv|json|html] [-o FILE]\n"
      "                         [--quiet] [--plain] [--context N] "
      "[--all-rows]\n"
      "                         [--placeholder TEXT]...\n"
      "                         [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Compares the tags of OLD and NEW, each an archive or a list (read as\n"
      "'ruvo_tagtool import' reads it; a file whose name ends in .tags is an\n"
      "archive). Tags are matched by the key, the model name or the DCS\n"
      "name; a key that repeats is matched in order, and said so, but a\n"
      "key that names nothing (empty, Unknown, <No Value>, -, n/a, or a\n"
      "--placeholder) matches no tag by itself: such tags are matched by\n"
      "their other name. A tag whose key changed while its other name and\n"
      "units did not is renamed (never by a name that names nothing).\n"
      "The report gives each tag removed (in the order of OLD), added,\n"
      "renamed, changed (each changed text as old \u2192 new) and moved (in\n"
      "the order of NEW), then a summary that counts each tag once.\n"
      "Of two lists, the tag's three columns are compared, and the report\n"
      "says how many of the headers' columns that is (\"3 of 17 columns\n"
      "compared; 14 not\"); --all-columns compares every column both lists\n"
      "have (by the headers' names), a change in one reported as changed\n"
      "with the column's name as the field. docs/review.md describes every\n"
      "format.\n"
      "\n"
      "Exit status: 0 the same tags in the same order, 1 they differ, 2 any\n"
      "trouble (a usage error, an input that cannot be read, a failed "
      "write).\n"
      "\n"
      "  --key model|dcs        match tags by model name (the default) or "
      "DCS name\n"
      "  --all-columns          compare every column the lists' headers share\n"
      "  --format FORMAT        text (the default), csv (a row a change, for\n"
      "                         a spreadsheet), json, or html (one page)\n"
      "  -o, --output FILE      write the report to FILE ('-': standard\n"
      "                         output, the default)\n"
      "  -q, --quiet            text: the summary line alone\n"
      "  --plain                csv: texts as they are, no byte-order mark\n"
      "                         (for scripts and pandas, not spreadsheets)\n"
      "  --context N            html: N unchanged tags around each change\n"
      "                         (3), the others folded away\n"
      "  --all-rows             html: every tag, none folded\n"
      "  --placeholder TEXT     a text that names nothing, as <No Value>\n"
      "                         does (again for more)\n"
      "  --input-format csv|tsv read lists as CSV or tab-separated text\n"
      "  --encoding, --delimiter, --columns, --no-header, --skip-rows,\n"
      "  --sheet                read lists as 'ruvo_tagtool import' does\n"
      "  -h, --help             show this help\n",
      withListOptions({kKey, kFormat, kOutput, kAllColumns, kQuiet, kPlain,
                       kContext, kAllRows, kPlaceholder}),
      runDiff,
      kUsageFailure};
}

// Lists --all, which diff does not, and leaves out --key, --context and the other options that
// only make sense for two inputs or an html page. reportOptions asks for all of them in either
// command and finds the unlisted ones not given.
Command lintCommand() {
  return {
      "lint",
      "point out what looks wrong in the tags of a list or archive",
      "usage: ruvo_tagtool lint INPUT [--format text|csv|json] [-o FILE]\n"
      "                         [--ignore KIND,...] [--quiet] [--all] "
      "[--plain]\n"
      "                         [--placeholder TEXT]...\n"
      "                         [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Reads INPUT, an archive or a list, and reports each finding, with the\n"
      "tag's index (and line, for a list), then a summary that counts each\n"
      "kind. Of a kind of more than 10 findings the text shows the first 5\n"
      "and a line that counts the others (--all, csv and json show all).\n"
      "The kinds:\n"
      "  empty-model-name, duplicate-model-name, duplicate-dcs-name,\n"
      "  not-utf8, stray-space (a space at either end), control-character,\n"
      "  empty-dcs-name, empty-units, unknown-dcs-name, unknown-units\n"
      "  (\"Unknown\", the library's default text), invisible-character\n"
      "  (a bidi control, zero-width character or other format character).\n"
      "A name that names nothing (empty, Unknown, <No Value>, -, n/a, or a\n"
      "--placeholder) is never a duplicate.\n"
      "\n"
      "Exit status: 0 no findings, 1 findings, 2 any trouble (a usage\n"
      "error, an input that cannot be read, a failed write).\n"
      "\n"
      "  --format FORMAT        text (the default), csv or json\n"
      "  -o, --output FILE      write the report to FILE ('-': standard\n"
      "                         output, the default)\n"
      "  --ignore KIND,...      leave out findings of these kinds\n"
      "  -q, --quiet            text: the summary line alone\n"
      "  --all                  text: every finding, none left out\n"
      "  --plain                csv: texts as they are, no byte-order mark\n"
      "  --placeholder TEXT     a text that names nothing (again for more)\n"
      "  --input-format csv|tsv read a list as CSV or tab-separated text\n"
      "  --encoding, --delimiter, --columns, --no-header, --skip-rows,\n"
      "  --sheet                read a list as 'ruvo_tagtool import' does\n"
      "  -h, --help             show this help\n",
      withListOptions(
          {kFormat, kOutput, kIgnore, kQuiet, kAll, kPlain, kPlaceholder}),
      runLint,
      kUsageFailure};
}

// Has no --format: the result takes the form of OURS and the conflict list goes by its suffix.
// --output stands in the list like any other option; that it is required is enforced in runMerge,
// not here.
Command mergeCommand() {
  return {
      "merge",
      "merge two versions of a list or archive that grew from one base",
      "usage: ruvo_tagtool merge BASE OURS THEIRS -o OUT [--key model|dcs]\n"
      "                          [--favor ours|theirs] [--conflicts FILE]\n"
      "                          [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Merges the changes from BASE to OURS and from BASE to THEIRS, tags\n"
      "matched by key as diff matches them (the tags of a key that repeats\n"
      "by their other texts), and stores the result in OUT: an archive when\n"
      "OURS is one; else OURS' list merged row by row, every column (matched\n"
      "by header name), written in OURS' own form (an .xlsx workbook when\n"
      "OURS' bytes are one, whatever its name); a column OURS lacks is\n"
      "refused rather than dropped. Every change made on one side only is\n"
      "taken, text by text. A conflict (both sides changed a text\n"
      "differently, one changed a tag the other removed, both brought a tag\n"
      "to one key, or one changed a tag of a repeated key that the other\n"
      "changed past telling) is one line on standard error\n"
      "(conflict: key \"temp\": ours units \"K\" , theirs units \"degF\");\n"
      "OUT still gets every clean change, with OURS' texts at each conflict,\n"
      "and the exit status is 1, so git marks the file conflicted. OUT may\n"
      "be OURS, as git's merge driver has it (ruvo_tagtool merge %O %A %B\n"
      "-o %A); see 'ruvo_tagtool git-setup' and docs/review.md.\n"
      "\n"
      "Exit status: 0 merged (conflicts settled by --favor included), 1\n"
      "conflicts, 2 any trouble (a usage error, an input that cannot be\n"
      "read, OURS a workbook that cannot be written, a failed write).\n"
      "\n"
      "  -o, --output OUT       where to store the merged tags\n"
      "  --key model|dcs        match tags by model name (the default) or "
      "DCS name\n"
      "  --favor ours|theirs    settle every conflict for that side, as git's\n"
      "                         -X ours and -X theirs do (each one is still\n"
      "                         listed)\n"
      "  --conflicts FILE       also list the conflicts in FILE, as CSV or\n"
      "                         JSON by its suffix (.csv, .json)\n"
      "  --input-format csv|tsv read lists as CSV or tab-separated text\n"
      "  --encoding, --delimiter, --columns, --no-header, --skip-rows,\n"
      "  --sheet                read lists as 'ruvo_tagtool import' does\n"
      "  -h, --help             show this help\n",
      withListOptions({kOutput, kKey, kFavor, kConflicts}),
      runMerge,
      kUsageFailure};
}

// Takes no list options, since it reads no tags. Its status is kDataFailure where the other three
// have kUsageFailure: runGitSetup throws no Verdict, so that status has no second meaning to be
// kept apart from.
Command gitSetupCommand() {
  return {
      "git-setup",
      "the git settings that diff and merge tag archives",
      "usage: ruvo_tagtool git-setup [--apply] [--command PATH]\n"
      "\n"
      "Prints the lines that make git show the tags of archives (*.tags)\n"
      "in 'git diff', 'git log -p' and 'git show', and merge them with\n"
      "'ruvo_tagtool merge': one for .gitattributes, two sections for\n"
      "the repository's config. They run ruvo_tagtool from the PATH of\n"
      "whoever runs git, or the program --command names.\n"
      "\n"
      "  --apply         write them into the repository git finds from the\n"
      "                  working directory (again, it changes nothing);\n"
      "                  refused when the command does not run from there\n"
      "                  (cmake --install build/tool --prefix ~/.local\n"
      "                  puts it on the PATH) or when .gitattributes or\n"
      "                  the config is a symbolic link\n"
      "  --command PATH  the ruvo_tagtool that git is to run\n"
      "  -h, --help      show this help\n",
      {kApply, kCommand},
      runGitSetup,
      kDataFailure};
}

}  // namespace tagtool
