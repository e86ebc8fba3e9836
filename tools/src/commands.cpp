#include "commands.h"

#include <ostream>
#include <string>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"
#include "errors.h"
#include "files.h"
#include "mask.h"
#include "tag_archive.h"
#include "tag_list.h"

namespace tagtool {

namespace {

const OptionSpec kOutput{"--output", "-o"};
const OptionSpec kMask{"--mask", ""};
const OptionSpec kMaskFile{"--mask-file", ""};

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
  return loadTagArchive(inputName(path), readInput(path));
}

void printLines(const std::string& text) {
  writeOutput("-", [&text](std::ostream& out) { out << text; });
}

void runImport(const Arguments& args) {
  const std::string& list = onlyOperand(args, "LIST");
  const std::string& output = outputPath(args);
  OvTagArray tags = readTagList(inputName(list), readInput(list));
  storeTagArchive(output, tags);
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
       "store a tab-separated list of tags as an archive",
       "usage: ruvo_tagtool import LIST -o ARCHIVE\n"
       "\n"
       "Reads the tags of LIST and stores them as the tag archive ARCHIVE.\n"
       "\n"
       "LIST holds one tag a line in three tab-separated columns: model name,\n"
       "DCS name, units. A first line \"Model name<TAB>DCS name<TAB>Units\"\n"
       "(any case) is a header; blank lines are skipped; lines may end in\n"
       "CR LF. A LIST whose first line starts with \"Name:<TAB>\" is read as\n"
       "the output of 'ruvo_tagtool dump'. A text holds at most 1023 bytes.\n"
       "\n"
       "ARCHIVE is replaced only once it has been written completely.\n"
       "\n"
       "  -o, --output ARCHIVE   where to store the tags ('-': standard "
       "output)\n"
       "  -h, --help             show this help\n",
       {kOutput},
       runImport},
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
  };
  return table;
}

}  // namespace tagtool
