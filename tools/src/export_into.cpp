#include "export_into.h"

#include <iostream>
#include <ostream>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/list_update.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_archive.h"

namespace tagtool {
using namespace ruvo_lists;

const OptionSpec kInto{"--into", ""};
const OptionSpec kIntoKey{"--key", ""};

namespace {

std::string rows(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows");
}

}  // namespace

void exportInto(const Arguments& args, const std::string& archive,
                const std::string& output, const ListReading& reading,
                Encoding archiveEncoding) {
  const std::string& list = args.values.at(kInto.name);
  const std::string key =
      args.has(kIntoKey.name) ? args.values.at(kIntoKey.name) : "dcs";
  if (key != "model" && key != "dcs")
    throw UsageError("--key \"" + key + "\" is not model or dcs");
  const std::size_t keyField = key == "model" ? 0 : 1;
  if (list == "-" && archive == "-")
    throw UsageError("the archive and --into cannot both be standard input");
  // OUT may be the list: written back where it came from, once whole.
  refuseOutputOverInput(output, {archive});

  std::string bytes = readInput(list);
  if (looksLikeTagArchive(bytes))
    throw DataError(inputName(list),
                    "is a tag archive, not a list: --into names the list "
                    "the tags are written into");
  ListOptions options = reading;
  if (!options.format) options.format = listFormatFor(list);
  const ListRows listRows =
      ListRows::read(inputName(list), std::move(bytes), options);
  if (!listRows.form().quoting && !listRows.form().workbook)
    throw DataError(inputName(list),
                    "is the output of 'ruvo_tagtool dump', which --into does "
                    "not write: export the archive as a new list");
  // A workbook is written anew from its sheet's texts: the file read,
  // with its formatting and other sheets, is never the one replaced.
  if (listRows.form().workbook) refuseOutputOverInput(output, {list});
  if (listRows.tagColumns()[keyField] == ListRows::kNoColumn)
    throw UsageError("--key " + key + ", but --columns gives the " +
                     (keyField == 0 ? "model name" : "DCS name") +
                     " as \"-\": give --key " +
                     (keyField == 0 ? "dcs" : "model"));

  LoadedArchive loaded = loadTagArchiveFile(archive);
  // UTF-8 texts are checked as they are written, as most are not.
  if (archiveEncoding != Encoding::kUtf8)
    makeListable(inputName(archive), loaded.tags, archiveEncoding);
  ListUpdate update;
  writeOutput(output, [&](std::ostream& out) {
    update =
        updateList(listRows, loaded.tags, keyField, inputName(archive), out);
  });

  std::string summary = outputName(output) + ": " + rows(update.changed) +
                        " changed, " + std::to_string(update.went) +
                        " went (tag not in " + inputName(archive) + "), " +
                        std::to_string(update.came) + " came (new tag), " +
                        std::to_string(update.kept) + " unchanged\n";
  if (listRows.form().workbook)
    summary +=
        "the workbook written holds the sheet's cells as texts: formatting, "
        "formulas and other sheets are not kept\n";
  // Standard output holds the list when it is the output.
  (output == "-" ? std::cerr : std::cout) << summary << std::flush;
}

}  // namespace tagtool
