#include "review_commands.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "git_setup.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/inputs.h"
#include "ruvo_review/lint.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/reports.h"

namespace tagtool {
using namespace ruvo_lists;
using namespace ruvo_review;

namespace {

const OptionSpec kKey{"--key", ""};
const OptionSpec kInputFormat{"--input-format", ""};
const OptionSpec kIgnore{"--ignore", ""};
const OptionSpec kApply{"--apply", "", true};
const OptionSpec kQuiet{"--quiet", "-q", true};
const OptionSpec kPlain{"--plain", "", true};
const OptionSpec kContext{"--context", ""};
const OptionSpec kAllRows{"--all-rows", "", true};
const OptionSpec kPlaceholder{"--placeholder", "", false, true};

std::string value(const Arguments& args, const OptionSpec& option,
                  const std::string& otherwise) {
  return args.has(option.name) ? args.values.at(option.name) : otherwise;
}

// The texts that name nothing: the defaults and each --placeholder.
Placeholders placeholdersOf(const Arguments& args) {
  Placeholders placeholders;
  auto given = args.repeated.find(kPlaceholder.name);
  if (given != args.repeated.end())
    for (const std::string& text : given->second) placeholders.add(text);
  return placeholders;
}

// --quiet, --plain, --context and --all-rows, each refused with a format
// that it does not change.
ReportOptions reportOptions(const Arguments& args, ReportFormat format) {
  ReportOptions options;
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
  if (only(kContext, ReportFormat::kHtml, "html")) {
    const std::string& text = args.values.at(kContext.name);
    std::size_t rows = 0;
    bool digits = !text.empty() && text.size() <= 9;
    for (char c : text) {
      digits = digits && c >= '0' && c <= '9';
      rows = rows * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!digits)
      throw UsageError("--context takes a number of rows, not \"" + text +
                       "\"");
    options.context = rows;
  }
  return options;
}

// The options of a review command: its own, then those of list reading.
std::vector<OptionSpec> withListOptions(std::vector<OptionSpec> own) {
  own.push_back(kInputFormat);
  for (const OptionSpec& option : listReadingOptions()) own.push_back(option);
  return own;
}

void runDiff(const Arguments& args) {
  if (args.operands.size() != 2)
    throw UsageError(args.operands.size() < 2 ? "needs OLD and NEW"
                                              : "expects only OLD and NEW");
  const std::string& before = args.operands[0];
  const std::string& after = args.operands[1];
  if (before == "-" && after == "-")
    throw UsageError("OLD and NEW cannot both be standard input");
  const Key key = keyNamed(value(args, kKey, "model"));
  const ReportFormat format =
      reportFormatNamed(value(args, kFormat, "text"), true);
  const ReportOptions options = reportOptions(args, format);
  const Placeholders placeholders = placeholdersOf(args);
  const std::string output = value(args, kOutput, "-");
  refuseOutputOverInput(output, {before, after});
  const ListReading reading = listReading(args, kInputFormat);
  std::pair<TagSource, TagSource> inputs = readBoth(before, after, reading);
  TagSource& old = inputs.first;
  TagSource& now = inputs.second;
  const DiffResult diff = diffTags(old, now, key, placeholders);
  writeOutput(output, [&](std::ostream& out) {
    writeDiff(out, format, diff, old, now, options);
  });
  releaseBoth(old, now);
  if (!diff.same()) throw Verdict{kDataFailure};
}

void runLint(const Arguments& args) {
  if (args.operands.size() != 1)
    throw UsageError(args.operands.empty() ? "missing INPUT"
                                           : "expects one INPUT");
  const std::string& input = args.operands.front();
  const ReportFormat format =
      reportFormatNamed(value(args, kFormat, "text"), false);
  const std::set<FindingKind> ignored =
      args.has(kIgnore.name) ? findingKindsNamed(args.values.at(kIgnore.name))
                             : std::set<FindingKind>();
  const ReportOptions options = reportOptions(args, format);
  const Placeholders placeholders = placeholdersOf(args);
  const std::string output = value(args, kOutput, "-");
  refuseOutputOverInput(output, {input});
  TagSource source = readTagSource(input, listReading(args, kInputFormat));
  const LintResult lint = lintTags(source, ignored, placeholders);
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

void runMerge(const Arguments& args) {
  if (args.operands.size() != 3)
    throw UsageError(args.operands.size() < 3
                         ? "needs BASE, OURS and THEIRS"
                         : "expects only BASE, OURS and THEIRS");
  const std::string& basePath = args.operands[0];
  const std::string& oursPath = args.operands[1];
  const std::string& theirsPath = args.operands[2];
  if (!args.has(kOutput.name)) throw UsageError("missing -o OUT");
  const std::string& output = args.values.at(kOutput.name);
  int fromStdin = 0;
  for (const std::string& path : args.operands) fromStdin += path == "-";
  if (fromStdin > 1)
    throw UsageError("only one of BASE, OURS and THEIRS can be standard input");
  const Key key = keyNamed(value(args, kKey, "model"));
  // OUT may be OURS (git's merge driver writes the result there): every
  // input is read whole before anything is written. Never BASE or THEIRS.
  refuseOutputOverInput(output, {basePath, theirsPath});
  const ListReading reading = listReading(args, kInputFormat);
  TagSource base = readTagSource(basePath, reading);
  TagSource ours = readTagSource(oursPath, reading);
  TagSource theirs = readTagSource(theirsPath, reading);
  MergeResult merge = mergeTags(base, ours, theirs, key);
  if (!merge.clean()) {
    std::string report;
    for (const std::string& conflict : merge.conflicts)
      report += conflict + "\n";
    std::cerr << report << std::flush;
    throw Verdict{kDataFailure};
  }
  // The result takes the form of OURS: an archive, or a list as OURS was
  // read (written as export writes lists).
  if (!ours.list) {
    storeTagArchive(output, merge.merged);
    return;
  }
  ListWriting writing;
  writing.format = hasSuffix(oursPath, ".xlsx")
                       ? ListFormat::kXlsx
                       : reading.format.value_or(listFormatFor(oursPath));
  writeOutput(output, [&](std::ostream& out) {
    writeTagList(out, merge.merged, writing, outputName(output));
  });
}

void runGitSetup(const Arguments& args) {
  if (!args.operands.empty()) throw UsageError("takes no operands");
  const std::string report = args.has(kApply.name)
                                 ? applyGitSetup()
                                 : std::string("# .gitattributes\n") +
                                       kGitAttributes + "# .git/config\n" +
                                       kGitConfig;
  writeOutput("-", [&report](std::ostream& out) { out << report; });
}

}  // namespace

Command diffCommand() {
  return {
      "diff",
      "the tags removed, added, renamed, changed and moved between versions",
      "usage: ruvo_tagtool diff OLD NEW [--key model|dcs]\n"
      "                         [--format text|csv|json|html] [-o FILE]\n"
      "                         [--quiet] [--plain] [--context N] "
      "[--all-rows]\n"
      "                         [--placeholder TEXT]...\n"
      "                         [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Compares the tags of OLD and NEW, each an archive or a list (read as\n"
      "'ruvo_tagtool import' reads it; a file whose name ends in .tags is an\n"
      "archive). Tags are matched by the key, the model name or the DCS\n"
      "name; a key that repeats is matched in order, and said so. A tag\n"
      "whose key changed while its other name and units did not is renamed\n"
      "(never by a name that names nothing: empty, Unknown, <No Value>, -,\n"
      "n/a, or a --placeholder).\n"
      "The report gives each tag removed (in the order of OLD), added,\n"
      "renamed, changed (each changed text as old \u2192 new) and moved (in\n"
      "the order of NEW), then a summary that counts each tag once.\n"
      "docs/review.md describes every format.\n"
      "\n"
      "Exit status: 0 the same tags in the same order, 1 they differ, 2 any\n"
      "trouble (a usage error, an input that cannot be read, a failed "
      "write).\n"
      "\n"
      "  --key model|dcs        match tags by model name (the default) or "
      "DCS name\n"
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
      withListOptions({kKey, kFormat, kOutput, kQuiet, kPlain, kContext,
                       kAllRows, kPlaceholder}),
      runDiff,
      kUsageFailure};
}

Command lintCommand() {
  return {
      "lint",
      "point out what looks wrong in the tags of a list or archive",
      "usage: ruvo_tagtool lint INPUT [--format text|csv|json] [-o FILE]\n"
      "                         [--ignore KIND,...] [--quiet] [--plain]\n"
      "                         [--placeholder TEXT]...\n"
      "                         [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Reads INPUT, an archive or a list, and reports each finding, with the\n"
      "tag's index (and line, for a list), then a summary that counts each\n"
      "kind. The kinds:\n"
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
      "  --plain                csv: texts as they are, no byte-order mark\n"
      "  --placeholder TEXT     a text that names nothing (again for more)\n"
      "  --input-format csv|tsv read a list as CSV or tab-separated text\n"
      "  --encoding, --delimiter, --columns, --no-header, --skip-rows,\n"
      "  --sheet                read a list as 'ruvo_tagtool import' does\n"
      "  -h, --help             show this help\n",
      withListOptions(
          {kFormat, kOutput, kIgnore, kQuiet, kPlain, kPlaceholder}),
      runLint,
      kUsageFailure};
}

Command mergeCommand() {
  return {
      "merge",
      "merge two versions of a list or archive that grew from one base",
      "usage: ruvo_tagtool merge BASE OURS THEIRS -o OUT [--key model|dcs]\n"
      "                          [--input-format csv|tsv] [--encoding NAME]\n"
      "\n"
      "Merges the changes from BASE to OURS and from BASE to THEIRS, tags\n"
      "matched by key as diff matches them, and stores the result in OUT,\n"
      "as an archive when OURS is one, else as a list in the format OURS\n"
      "was read in. Every change made on one side only is taken, text by\n"
      "text. When both sides changed a text differently, or one changed a\n"
      "tag that the other removed, nothing is written: each conflict is one\n"
      "line on standard error (conflict: key \"temp\": ours units \"K\" ,\n"
      "theirs units \"degC\"). OUT may be OURS, as git's merge driver has it\n"
      "(ruvo_tagtool merge %O %A %B -o %A); see 'ruvo_tagtool git-setup'.\n"
      "\n"
      "Exit status: 0 merged, 1 conflicts, 2 any trouble (a usage error, an\n"
      "input that cannot be read, a failed write).\n"
      "\n"
      "  -o, --output OUT       where to store the merged tags\n"
      "  --key model|dcs        match tags by model name (the default) or "
      "DCS name\n"
      "  --input-format csv|tsv read lists as CSV or tab-separated text\n"
      "  --encoding, --delimiter, --columns, --no-header, --skip-rows,\n"
      "  --sheet                read lists as 'ruvo_tagtool import' does\n"
      "  -h, --help             show this help\n",
      withListOptions({kOutput, kKey}),
      runMerge,
      kUsageFailure};
}

Command gitSetupCommand() {
  return {"git-setup",
          "the git settings that diff and merge tag archives",
          "usage: ruvo_tagtool git-setup [--apply]\n"
          "\n"
          "Prints the lines that make git show the tags of archives (*.tags)\n"
          "in 'git diff', 'git log -p' and 'git show', and merge them with\n"
          "'ruvo_tagtool merge': one for .gitattributes, two sections for\n"
          ".git/config. ruvo_tagtool must be on the PATH.\n"
          "\n"
          "  --apply      write them into the repository of the working\n"
          "               directory (again, it changes nothing)\n"
          "  -h, --help   show this help\n",
          {kApply},
          runGitSetup,
          kDataFailure};
}

}  // namespace tagtool
