// writeWorkbook with libxlsxwriter. Its version in Debian writes only to a
// named file, so the workbook is made in a private temporary file (only this
// user may open it) and copied to the stream; the file is always removed.
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"
#include "ruvo_lists/workbook.h"
#include "workbook/cell_text.h"

namespace ruvo_lists {

namespace {

// Writes texts as an .xlsx workbook to a stream, by way of a temporary file. Both writers take the
// same path: a TemporaryFile gives the name, libxlsxwriter fills a workbook under it, closing the
// workbook writes the archive, and the finished file is copied out. The stream is not touched
// before that copy, so input refused earlier leaves it as it was. Failures surface as DataError
// under the name kWhat.
const char kWhat[] = "workbook";

// A new empty file of this user's alone, removed when this goes.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    std::string pattern = (folder / "ruvo_workbook.XXXXXX").string();
    // mkstemp puts the chosen name in place of the X's, so it needs the string's own writable
    // buffer. It also creates the file, which reserves the name.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
      throw DataError(kWhat, "cannot make a temporary file in " +
                                 folder.string() + " to write it in");
    // The library opens the file by its path, so the descriptor is not needed further.
    close(descriptor);
    m_path = pattern;
  }
  ~TemporaryFile() { std::remove(m_path.c_str()); }
  // A copy would remove the same file a second time, perhaps while the other still uses it.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// Closes the workbook when an exception leaves the block early. The result of the close is
// dropped, as the exception already tells what went wrong.
struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const {
    if (workbook) workbook_close(workbook);
  }
};

void check(lxw_error error, const char* step) {
  if (error != LXW_NO_ERROR)
    throw DataError(kWhat, std::string("cannot ") + step + " (" +
                               lxw_strerror(error) + ")");
}

}  // namespace

void writeWorkbook(std::ostream& out, OvTagArray& tags) {
  const int count = tags.GetTagCount();
  // All tags are checked before the temporary file is made, so a bad text in the last tag costs no
  // writing.
  for (int index = 0; index < count; ++index) {
    const OvTag& tag = tags[index];
    const auto texts = textsOf(tag);
    for (int field = 0; field < 3; ++field) {
      const std::size_t size = std::strlen(texts[field]);
      // firstNonUtf8 giving the text's full size means that no bad byte was found.
      if (firstNonUtf8(texts[field], size) != size)
        throw DataError(kWhat, "tag " + std::to_string(index) + ": " +
                                   kTextNames[field] + kIs[field] +
                                   " not UTF-8, which a workbook cannot hold");
    }
    // A workbook holds an empty text as no cell, so such a row would read
    // back as a blank row and the tag would be lost.
    if (!*texts[0] && !*texts[1] && !*texts[2])
      throw DataError(kWhat, "tag " + std::to_string(index) +
                                 ": its three texts are empty, which a "
                                 "workbook holds as a blank row: write CSV");
  }

  // Declared outside the block below, so that the workbook is closed before the file is read back
  // and before it is removed.
  TemporaryFile file;
  {
    lxw_workbook_options options = {};
    // In this mode a row already passed cannot be written again, so the header goes first and the
    // tags follow in rising rows.
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are made
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(file.path().c_str(), &options));
    if (!workbook) throw DataError(kWhat, "cannot start the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "Tags");
    lxw_format* bold = workbook_add_format(workbook.get());
    if (!sheet || !bold) throw DataError(kWhat, "cannot start the workbook");
    format_set_bold(bold);
    // One row goes to the header: with LXW_ROW_MAX at 1048576, at most 1048575 tags fit.
    if (count > static_cast<int>(LXW_ROW_MAX - 1))
      throw DataError(kWhat, std::to_string(count) +
                                 " tags do not fit in a sheet (at most " +
                                 std::to_string(LXW_ROW_MAX - 1) +
                                 " below the header)");
    const char* header[3] = {"Model name", "DCS name", "Units"};
    for (lxw_col_t column = 0; column < 3; ++column)
      check(worksheet_write_string(sheet, 0, column, header[column], bold),
            "write the header");
    worksheet_freeze_panes(sheet, 1, 0);
    for (int index = 0; index < count; ++index) {
      const OvTag& tag = tags[index];
      const auto texts = textsOf(tag);
      // Rows count from 0 here, so tag 0 goes to row 1, which a spreadsheet shows as row 2.
      const auto row = static_cast<lxw_row_t>(index) + 1;
      // Strings always, so that "1E5" or "00123" stays the text it is;
      // libxlsxwriter leaves a text's own "_x000D_" for readers to decode.
      for (lxw_col_t column = 0; column < 3; ++column)
        check(worksheet_write_string(
                  sheet, row, column,
                  workbook::protectEscapes(texts[column]).c_str(), nullptr),
              "write a tag");
    }
    // workbook_close frees the workbook even when it fails, so the pointer gives it up first;
    // otherwise the throw in check would close it again. The archive is written at this point, so
    // a full disk shows up here.
    const lxw_error closed = workbook_close(workbook.release());
    check(closed, "write the workbook");
  }

  std::ifstream in(file.path(), std::ios::binary);
  if (!in) throw DataError(kWhat, "cannot read back the workbook written");
  // Inserting a buffer that yields no bytes sets the stream's fail bit, so an empty file is
  // reported below too.
  out << in.rdbuf();
  if (!out) throw DataError(kWhat, "cannot write the workbook");
}

void writeWorkbookRows(
    std::ostream& out, const std::string& sheetName,
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>>&
        rows) {
  TemporaryFile file;
  {
    lxw_workbook_options options = {};
    // Constant memory needs the caller's rows in rising order of their numbers, since the library
    // cannot go back to an earlier row.
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(file.path().c_str(), &options));
    if (!workbook) throw DataError(kWhat, "cannot start the workbook");
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook.get(), sheetName.c_str());
    // The library refuses some names, such as one that is too long; passing nullptr lets it choose
    // its default name instead.
    if (!sheet) sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet) throw DataError(kWhat, "cannot start the workbook");
    for (const auto& row : rows) {
      // Row numbers count from 1 and the library's from 0. A 0 would wrap to 4294967295 in the
      // subtraction below.
      if (row.first == 0 || row.first > LXW_ROW_MAX)
        throw DataError(kWhat, "row " + std::to_string(row.first) +
                                   " is past the sheet's last row");
      for (std::size_t column = 0; column < row.second.size(); ++column) {
        // An empty text is skipped but keeps its place: "a", "", "c" fill columns A and C. Coming
        // before the limit check, this also lets empty texts run past the last column.
        if (row.second[column].empty()) continue;
        // Checked before the cast, because lxw_col_t is narrower than size_t and a large column
        // would wrap to a small one.
        if (column >= LXW_COL_MAX)
          throw DataError(kWhat, "a row has more columns than a sheet");
        check(worksheet_write_string(
                  sheet, row.first - 1, static_cast<lxw_col_t>(column),
                  workbook::protectEscapes(row.second[column].c_str()).c_str(),
                  nullptr),
              "write a row");
      }
    }
    // Released before closing for the same reason as in writeWorkbook.
    const lxw_error closed = workbook_close(workbook.release());
    check(closed, "write the workbook");
  }
  std::ifstream in(file.path(), std::ios::binary);
  if (!in) throw DataError(kWhat, "cannot read back the workbook written");
  out << in.rdbuf();
  if (!out) throw DataError(kWhat, "cannot write the workbook");
}

}  // namespace ruvo_lists
