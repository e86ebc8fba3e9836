#include "commands.h"

#include <ostream>
#include <string>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"
#include "mask.h"
#include "review_commands.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {

const OptionSpec kOutput{"--output", "-o"};
const OptionSpec kMask{"--mask", ""};
const OptionSpec kMaskFile{"--mask-file", ""};
const OptionSpec kFormat{"--format", ""};
const OptionSpec kEncoding{"--encoding", ""};
const OptionSpec kBom{"--bom", "", true};

const std::string& onlyOperand(const Arguments& args, const char* what) {
  if (args.operands.size() != 1)
    throw UsageError(
        std::string(args.operands.empty() ? "missing " : "expects one ") +
        what);
  return args.operands.front();
}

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

// How the lists named on the command line are read (--format, --encoding).
ListReading listReading(const Arguments& args) {
  ListReading reading;
  if (args.has(kFormat.name))
    reading.format = listFormatNamed(args.values.at(kFormat.name));
  if (args.has(kEncoding.name))
    reading.encoding = encodingNamed(args.values.at(kEncoding.name));
  return reading;
}

void runImport(const Arguments& args) {
  const std::string& list = onlyOperand(args, "LIST");
  const std::string& output = outputPath(args);
  const ListReading reading = listReading(args);
  std::string bytes = readInput(list);
  if (looksLikeTagArchive(bytes))
    throw DataError(inputName(list),
                    "is a tag archive, not a list ('ruvo_tagtool export' "
                    "writes an archive's tags as a list)");
  TagList read = readTagList(inputName(list), std::move(bytes),
                             reading.format.value_or(listFormatFor(list)),
                             reading.encoding, false);
  storeTagArchive(output, read.tags);
}

void runExport(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  if (!args.has(kOutput.name)) throw UsageError("missing -o LIST");
  const std::string& output = args.values.at(kOutput.name);
  const ListFormat format = args.has(kFormat.name)
                                ? listFormatNamed(args.values.at(kFormat.name))
                                : writtenFormatFor(output);
  const bool bom = args.has(kBom.name);
  LoadedArchive loaded = loadFile(archive);
  makeListable(inputName(archive), loaded.tags,
               args.has(kEncoding.name)
                   ? encodingNamed(args.values.at(kEncoding.name))
                   : Encoding::kUtf8);
  writeOutput(output, [&](std::ostream& out) {
    writeTagList(out, loaded.tags, format, bom);
  });
}

void runDump(const Arguments& args) {
  LoadedArchive loaded = loadFile(onlyOperand(args, "ARCHIVE"));
  writeOutput("-", [&loaded](std::ostream& out) { out << loaded.tags; });
}

void runInfo(const Arguments& args) {
  LoadedArchive loaded = loadFile(onlyOperand(args, "ARCHIVE"));
  OvTagArray& tags = loaded.tags;
  printLines(
      "tags: " + std::to_string(tags.GetTagCount()) +
      "\nlayout version: " + std::to_string(loaded.layoutVersion) +
      "\nlongest model name: " + std::to_string(tags.GetMaxModelTagLength()) +
      " bytes\nlongest DCS name: " + std::to_string(tags.GetMaxDCSTagLength()) +
      " bytes\nlongest units: " + std::to_string(tags.GetMaxUnitsLength()) +
      " bytes\n");
}

void runSelect(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  const std::string& output = outputPath(args);
  const bool inlineMask = args.has(kMask.name);
  if (inlineMask == args.has(kMaskFile.name))
    throw UsageError("needs one of --mask and --mask-file");
  const std::string maskPath =
      inlineMask ? std::string() : args.values.at(kMaskFile.name);
  if (archive == "-" && maskPath == "-")
    throw UsageError("the archive and the mask cannot both be standard input");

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
  OvTagArray selected(loaded.tags, mask);
  storeTagArchive(output, selected);
}

void runCheck(const Arguments& args) {
  const std::string& archive = onlyOperand(args, "ARCHIVE");
  LoadedArchive loaded = loadFile(archive);
  std::string verdict = inputName(archive) + ": sound, " +
                        std::to_string(loaded.tags.GetTagCount()) +
                        " tags, layout version " +
                        std::to_string(loaded.layoutVersion);
  if (loaded.bytesAfter)
    verdict += "; " + std::to_string(loaded.bytesAfter) +
               " more bytes follow the tag array";
  printLines(verdict + "\n");
}

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"import",
       "store a list of tags (CSV, tab-separated) as an archive",
       "usage: ruvo_tagtool import LIST -o ARCHIVE [--format csv|tsv]\n"
       "                           [--encoding cp1252|latin1]\n"
       "\n"
       "Reads the tags of LIST and stores them as the tag archive ARCHIVE.\n"
       "\n"
       "LIST is CSV when its name ends in .csv, tab-separated text otherwise;\n"
       "in both a field may be quoted as in RFC 4180. A first row naming the\n"
       "columns \"Model name\", \"DCS name\" and \"Units\" (any case, in any\n"
       "order) is a header, and other columns are then ignored; without one\n"
       "the first three columns are those. Blank rows are skipped and texts\n"
       "are kept byte for byte, at most 1023 bytes each. LIST is UTF-8 (a\n"
       "byte-order mark is dropped) or UTF-16 with a byte-order mark. A LIST\n"
       "whose first line starts with \"Name:<TAB>\" is read as the output of\n"
       "'ruvo_tagtool dump'. docs/tag-lists.md tells the details.\n"
       "\n"
       "ARCHIVE is replaced only once it has been written completely; a\n"
       "refused list leaves it untouched.\n"
       "\n"
       "  -o, --output ARCHIVE   where to store the tags ('-': standard "
       "output)\n"
       "  --format csv|tsv       read LIST as CSV or tab-separated text\n"
       "  --encoding NAME        LIST without a byte-order mark is in NAME:\n"
       "                         utf-8 (the default), cp1252 or latin1\n"
       "  -h, --help             show this help\n",
       {kOutput, kFormat, kEncoding},
       runImport},
      {"export",
       "write the tags of an archive as a list (CSV, tab-separated)",
       "usage: ruvo_tagtool export ARCHIVE -o LIST [--format csv|tsv] "
       "[--bom]\n"
       "                           [--encoding cp1252|latin1]\n"
       "\n"
       "Writes the tags of ARCHIVE as the list LIST in UTF-8: the header row\n"
       "\"Model name\", \"DCS name\", \"Units\", then a row a tag, rows "
       "ending\n"
       "in LF. LIST is tab-separated when its name ends in .tsv or .txt, CSV\n"
       "otherwise; a field is quoted (RFC 4180) only where it must be.\n"
       "'ruvo_tagtool import' reads LIST back into the same tags.\n"
       "\n"
       "  -o, --output LIST   where to write the list ('-': standard output)\n"
       "  --format csv|tsv    write CSV or tab-separated text\n"
       "  --bom               begin with a UTF-8 byte-order mark (for Excel)\n"
       "  --encoding NAME     the archive's texts are in NAME (cp1252 or\n"
       "                      latin1), not UTF-8: convert them\n"
       "  -h, --help          show this help\n",
       {kOutput, kFormat, kBom, kEncoding},
       runExport},
      {"dump",
       "print every tag of an archive",
       "usage: ruvo_tagtool dump ARCHIVE\n"
       "\n"
       "Prints every tag of ARCHIVE, one line each:\n"
       "Name:<TAB>model<TAB>DCS Name:<TAB>dcs<TAB>Units:<TAB>units\n"
       "\n"
       "  -h, --help   show this help\n",
       {},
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
       "store the tags of an archive that a mask selects",
       "usage: ruvo_tagtool select ARCHIVE (--mask LIST | --mask-file FILE) "
       "-o OUT\n"
       "\n"
       "Stores in OUT the tags of ARCHIVE whose mask entry is not zero, in\n"
       "their order. The mask holds one integer for every tag, separated by\n"
       "commas or white space.\n"
       "\n"
       "  --mask LIST        the mask, e.g. 0,1,0,1\n"
       "  --mask-file FILE   read the mask from FILE ('-': standard input)\n"
       "  -o, --output OUT   where to store the tags ('-': standard output)\n"
       "  -h, --help         show this help\n",
       {kMask, kMaskFile, kOutput},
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
