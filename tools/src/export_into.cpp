#include "export_into.h"

#include <iostream>
#include <ostream>

#include "commands.h"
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
  const std::vector<std::string>& columns = reading.columns;
  if (!columns.empty() && columns[keyField] == "-")
    throw UsageError("--key " + key + ", but --columns gives the " +
                     (keyField == 0 ? "model name" : "DCS name") +
                     " as \"-\": give --key " +
                     (keyField == 0 ? "dcs" : "model"));
  // OUT may be the list: written back where it came from, once whole, as
  // a new file renamed over it; not through standard output opened on it
  // (1<>list), which is written in place.
  refuseOutputOverInput(output, {archive});
  if (output == "-") refuseOutputOverInput(output, {list});

  ListInput input = readListInput(list, reading,
                                  "is a tag archive, not a list: --into names "
                                  "the list the tags are written into");
  const ListRows listRows =
      ListRows::read(inputName(list), std::move(input.bytes), input.options);
  if (!listRows.form().quoting && !listRows.form().workbook)
    throw DataError(inputName(list),
                    "is the output of 'ruvo_tagtool dump', which --into does "
                    "not write: export the archive as a new list");
  // OUT has LIST's form, which its name must not deny: CSV named .xlsx
  // reads as a damaged workbook, a workbook named .csv as a workbook only
  // by its bytes.
  const bool workbook = listRows.form().workbook;
  if (output != "-" &&
      workbook != (writtenFormatFor(output) == ListFormat::kXlsx))
    throw UsageError("cannot write \"" + output +
                     "\": --into writes OUT as LIST is written, " +
                     (workbook
                          ? "a workbook here: name it .xlsx"
                          : "a text list here: name it .csv, .tsv or .txt"));
  // A workbook is written anew from its sheet's texts: the file read,
  // with its formatting and other sheets, is never the one replaced.
  if (workbook) refuseOutputOverInput(output, {list});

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
