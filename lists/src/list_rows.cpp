/*
 * Reads a list, either a workbook sheet or delimited text, into one UTF-8 string with 32-bit
 * offsets for its rows and cells, and writes it back with rows kept, changed, added or left out.
 * Reading settles each row's kind first, then the header, the column names and the line end, which
 * the writer looks up by row position. Kept rows of delimited text are copied byte for byte from
 * that string. The writer puts out rows in the order of its calls and must be closed with finish,
 * which writes whatever is still buffered, or the whole sheet.
 */
#include "ruvo_lists/list_rows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <ostream>
#include <utility>

#include "row_rules.h"
#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/line_ends.h"
#include "ruvo_lists/workbook.h"
#include "ruvo_memory/huge_pages.h"

namespace ruvo_lists {

namespace {

// Places in the text are kept as 32-bit offsets, so its size must stay below UINT32_MAX: a size of
// 4294967295 is already refused. offset32 casts without a check, so a text's size has to pass here
// before its offsets are taken.
void refuseLarge(const std::string& name, std::size_t size) {
  if (size >= UINT32_MAX)
    throw DataError(name, "is " + std::to_string(size) +
                              " bytes long; lists of 4 GiB or more are not "
                              "read");
}

// Folds ASCII letters alone and strips spaces and tabs at both ends: " DCS Name" becomes "dcs
// name". Header names and the name sought in columnNamed both pass through here, which is what
// makes them comparable.
std::string trimmedLower(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string out(text.substr(begin, end - begin));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::uint32_t offset32(std::size_t value) {
  return static_cast<std::uint32_t>(value);
}

// The kind of a row that holds no tag, from what the rules made of it.
ListRows::RowKind kindOf(const RowRules& rules, std::size_t index,
                         const std::vector<Field>& fields, bool spacesBlank) {
  // Asked after rules.row has seen the same row, so the rules already know whether it was the
  // header. The first test that fits wins: a row before the columns are known counts as above the
  // list even if it is blank.
  if (!rules.columnsKnown()) return ListRows::RowKind::kAbove;
  if (rules.headerIndex() == index) return ListRows::RowKind::kHeader;
  if (isBlankRow(fields, spacesBlank)) return ListRows::RowKind::kBlank;
  return ListRows::RowKind::kEmpty;
}

}  // namespace

ListRows ListRows::read(const std::string& name, std::string&& bytes,
                        const ListOptions& options) {
  checkListOptions(options);
  ListRows list;
  list.m_name = name;
  std::vector<Field> fields;
  std::array<const Field*, 3> tag{};
  const WorkbookKind kind = listWorkbookKind(name, bytes);

  if (kind != WorkbookKind::kNone) {
    list.m_form.workbook = true;
    list.m_form.quoting = false;
    RowSource source;
    source.unit = ListPlace::kRow;
    source.spacesBlank = false;
    source.shortRowsPadded = true;
    RowRules rules(name, options, source);
    std::size_t index = 0;
    list.m_form.sheet =
        readWorkbook(name, bytes, kind, options.sheet, [&](SheetRow& sheetRow) {
          fields.clear();
          Row row{};
          row.begin = offset32(list.m_text.size());
          row.firstCell = offset32(list.m_ends.size());
          row.line = offset32(sheetRow.number);
          std::vector<std::size_t> begins;
          // A NUL after each cell plays the part of the separator in delimited text, so in both
          // forms a cell starts one byte past the end of the one before it. Cells "AB" and "" at
          // offset 0 give the bytes AB, NUL, NUL, the ends 2 and 3, and a row end of 4.
          for (const std::string& cell : sheetRow.cells) {
            refuseLarge(name, list.m_text.size() + cell.size() + 1);
            begins.push_back(list.m_text.size());
            list.m_text += cell;
            list.m_ends.push_back(offset32(list.m_text.size()));
            list.m_text += '\0';
          }
          // The texts moved as they were appended; the fields follow them.
          for (std::size_t i = 0; i < sheetRow.cells.size(); ++i)
            fields.push_back(Field{list.m_text.data() + begins[i],
                                   sheetRow.cells[i].size(), false,
                                   sheetRow.cells[i].size(), false});
          row.end = row.next = offset32(list.m_text.size());
          row.plainQuotes = true;
          row.cellCount = offset32(sheetRow.cells.size());
          const std::size_t number = sheetRow.number;
          // Sheet rows count from 1 and the rules' index from 0. The index follows the sheet's own
          // numbering, not the position in m_rows, so gaps between rows are allowed for.
          index = number > 0 ? number - 1 : 0;
          row.kind = rules.row(fields, number, index, tag)
                         ? RowKind::kTag
                         : kindOf(rules, index, fields, false);
          list.m_rows.push_back(row);
          if (row.kind == RowKind::kTag) list.noteTexts(fields);
        });
    rules.end();
    list.m_tagColumns = rules.columns();
    // The header index is turned back into a position in m_rows: index 4 means the row whose line
    // is 5, wherever it was stored.
    if (const std::size_t header = rules.headerIndex(); header != kNoColumn)
      for (std::size_t r = 0; r < list.m_rows.size(); ++r)
        if (list.m_rows[r].line == header + 1) list.m_header = r;
  } else {
    Form& form = list.m_form;
    // The marks must be looked for before the bytes are moved into decodeList. Text shorter than a
    // mark does not match it. Big-endian UTF-16 is recorded as kUtf16Le with utf16Be set, since
    // the writer encodes little-endian and then swaps.
    auto startsWith = [&bytes](const char* mark, std::size_t size) {
      return bytes.compare(0, size, mark, size) == 0;
    };
    form.encoding = options.encoding;
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
      form.encoding = Encoding::kUtf16Le;
      form.utf16Bom = true;
      form.utf16Be = bytes[0] == '\xFE';
    } else if (startsWith("\xEF\xBB\xBF", 3)) {
      form.encoding = Encoding::kUtf8;
      form.utf8Bom = true;
    }
    list.m_text = decodeList(name, std::move(bytes), options.encoding);
    const TextShape shape = textShapeOf(name, list.m_text, options);
    form.separator = shape.separator;
    form.quoting = !shape.dump;
    refuseLarge(name, list.m_text.size());

    // Quoted fields are read without changing the text; the dump's plain
    // lines by the reader that ends its fields in place, in a copy.
    std::string work;
    std::optional<RecordReader> reader;
    if (shape.dump) {
      work = list.m_text;
      reader.emplace(work, shape.separator, false);
    } else {
      reader.emplace(std::as_const(list.m_text), shape.separator);
    }
    const char* const base = list.m_text.data();
    // Line feeds plus one, used to reserve room: a quoted field may hold a line feed, so there can
    // be fewer rows than this.
    std::size_t lines = 1;
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(
                                    p, '\n', base + list.m_text.size() - p)));
         ++p)
      ++lines;
    ruvo_memory::reserveOnHugePages(list.m_rows, lines);

    RowSource source;
    source.mayHoldNul = std::memchr(base, '\0', list.m_text.size()) != nullptr;
    source.dump = shape.dump;
    source.separator = shape.separator;
    RowRules rules(name, options, source);
    reader->readStrayQuotes();
    // Skipped before the first offset is taken, so that the first row begins after this line; the
    // writer's begin copies whatever precedes the first row.
    if (shape.sepLine || shape.escaped) reader->skipLine();
    std::size_t index = 0;
    try {
      for (std::size_t begin = reader->offset(); reader->next(fields);
           ++index, begin = reader->offset()) {
        Row row{};
        row.begin = offset32(begin);
        row.firstCell = offset32(list.m_ends.size());
        row.cellCount = offset32(fields.size());
        row.line = offset32(reader->line());
        // Room for as many cells a row as the first has; no more than the
        // text can hold (a cell but a row's first takes a separator).
        if (list.m_ends.capacity() == 0)
          ruvo_memory::reserveOnHugePages(
              list.m_ends,
              std::min(lines * fields.size(), list.m_text.size() + lines));
        // Each field is its raw bytes, then the separator. A quoted text
        // that the reader found in place has no quote inside it.
        std::size_t at = begin;
        row.plainQuotes = true;
        // The ends are summed from raw lengths. A row at offset 10 holding "ab",c with its quotes
        // has raw lengths 4 and 1, so the ends are 14 and 16. A quoted field whose text does not
        // lie one byte past its opening quote was rebuilt elsewhere by the reader, and that clears
        // plainQuotes.
        for (const Field& field : fields) {
          list.m_ends.push_back(offset32(at + field.raw));
          if (field.quoted && field.text != base + at + 1)
            row.plainQuotes = false;
          at += field.raw + 1;
        }
        row.end = list.m_ends.back();
        row.next = offset32(reader->offset());
        row.kind = rules.row(fields, reader->line(), index, tag)
                       ? RowKind::kTag
                       : kindOf(rules, index, fields, true);
        // Taken before the push, while the size of m_rows is still this row's own position.
        if (rules.columnsKnown() && rules.headerIndex() == index)
          list.m_header = list.m_rows.size();
        list.m_rows.push_back(row);
        if (row.kind == RowKind::kTag) list.noteTexts(fields);
      }
      rules.end();
    } catch (const RecordFault& fault) {
      throw DataError(name,
                      ListPlace{ListPlace::kLine, fault.line, fault.field + 1},
                      rules.faultText(fault, index));
    }
    list.m_tagColumns = rules.columns();
    // Searched from the back because the last row may lack a line end: in a text of two rows where
    // only the first ends in CR LF, that pair is found. With mixed line ends the last one is used
    // for added rows.
    for (auto row = list.m_rows.rbegin(); row != list.m_rows.rend(); ++row)
      if (row->next > row->end) {
        form.lineEnd.assign(list.m_text, row->end, row->next - row->end);
        break;
      }
  }

  // The header's names; without one, as many columns as the widest row.
  if (list.m_header) {
    const std::size_t header = *list.m_header;
    list.m_columnCount = list.m_rows[header].cellCount;
    std::string scratch;
    for (std::size_t c = 0; c < list.m_columnCount; ++c)
      list.m_names.push_back(trimmedLower(list.text(header, c, scratch)));
  } else {
    // Rows above the list, such as titles, do not count towards its width.
    for (const Row& row : list.m_rows)
      if (row.kind != RowKind::kAbove)
        list.m_columnCount =
            std::max<std::size_t>(list.m_columnCount, row.cellCount);
    list.m_names.assign(list.m_columnCount, std::string());
  }
  // A tag column can lie beyond the header or the widest row. With 3 columns and a tag column at
  // index 5, the count becomes 6 and the new names are empty.
  for (std::size_t column : list.m_tagColumns)
    if (column != kNoColumn && column >= list.m_columnCount)
      list.m_columnCount = column + 1, list.m_names.resize(column + 1);
  // noteTexts may have grown this past the column count when a tag row is wider than the header;
  // the surplus is cut here.
  list.m_holds.resize(list.m_columnCount, false);
  return list;
}

void ListRows::noteTexts(const std::vector<Field>& fields) {
  // The column count is not settled while rows are being read, so this grows with the widest tag
  // row so far.
  if (m_holds.size() < fields.size()) m_holds.resize(fields.size(), false);
  // A quoted cell holds a text when its unquoted text is not empty; any
  // other when it has bytes.
  for (std::size_t c = 0; c < fields.size(); ++c)
    if (!m_holds[c] && fields[c].raw > 0 &&
        (!fields[c].quoted || fields[c].size > 0))
      m_holds[c] = true;
}

bool ListRows::quoted(std::size_t row, std::size_t column) const {
  const std::string_view cell = raw(row, column);
  return m_form.quoting && !cell.empty() && cell.front() == '"';
}

// The view points either into the list's own text or into scratch, so it must be used before
// scratch is changed or passed to another call.
std::string_view ListRows::text(std::size_t row, std::size_t column,
                                std::string& scratch) const {
  const std::string_view cell = raw(row, column);
  if (!quoted(row, column)) return cell;
  // The reader's reading: up to the lone quote that closes the quoted
  // part, "" standing for one quote; what follows it is the text's too.
  const std::size_t close = cell.find('"', 1);
  // With no quote inside, the text is a plain slice and nothing is copied.
  if (close == cell.size() - 1) return cell.substr(1, cell.size() - 2);
  scratch.clear();
  // Examples: "a""b" with its outer quotes reads as a"b, and "ab"c reads as abc. If no quote
  // closes the field, the loop takes everything to the cell's end.
  std::size_t i = 1;
  while (i < cell.size()) {
    if (cell[i] != '"') {
      scratch += cell[i++];
    } else if (i + 1 < cell.size() && cell[i + 1] == '"') {
      scratch += '"';
      i += 2;
    } else {
      scratch.append(cell.substr(i + 1));
      break;
    }
  }
  return scratch;
}

std::optional<std::size_t> ListRows::columnNamed(
    const std::string& name) const {
  const std::string wanted = trimmedLower(name);
  // Of columns with equal names the first wins. Without a header the names are all empty, and the
  // m_header test keeps an empty name from matching them.
  for (std::size_t c = 0; c < m_names.size(); ++c)
    if (m_header && m_names[c] == wanted) return c;
  return std::nullopt;
}

std::vector<std::size_t> ListRows::tagRows() const {
  std::vector<std::size_t> rows;
  ruvo_memory::reserveOnHugePages(rows, m_rows.size());
  for (std::size_t r = 0; r < m_rows.size(); ++r)
    if (m_rows[r].kind == RowKind::kTag) rows.push_back(r);
  return rows;
}

ListRowsWriter::ListRowsWriter(const ListRows& rows, std::ostream* stream)
    : m_rows(rows) {
  const ListRows::Form& form = rows.form();
  // Rows go out early only where no later failure can come from the text's form: other encodings
  // may meet a character they cannot hold in finish, and unquoted lines may be refused in
  // appendCell. Those are buffered whole, so such a failure leaves the stream untouched.
  if (stream && !form.workbook && form.quoting &&
      form.encoding == Encoding::kUtf8)
    m_stream = stream;
  if (!form.workbook)
    m_out.reserve(m_stream ? kSpill + (1 << 16) : rows.text().size() + 4096);
}

// Runs its work once, whichever call comes first; finish calls it too, so a list without rows
// still gets its mark and text. A UTF-16 mark is left to finish, because m_out holds UTF-8 until
// then.
void ListRowsWriter::begin() {
  if (m_begun) return;
  m_begun = true;
  const ListRows::Form& form = m_rows.form();
  if (form.workbook) return;
  if (form.utf8Bom) m_out += "\xEF\xBB\xBF";
  // A "sep=" line, or the whole text of a list that has no row.
  m_out.append(m_rows.text(), 0,
               m_rows.rows().empty() ? m_rows.text().size()
                                     : m_rows.rows().front().begin);
}

void ListRowsWriter::spill() {
  if (!m_stream || m_out.size() < kSpill) return;
  m_stream->write(m_out.data(), static_cast<std::streamsize>(m_out.size()));
  m_out.clear();
}

// A row copied from the end of a text may have no line end. It is supplied only when another row
// follows, so a list that ended without one still does if nothing comes after.
void ListRowsWriter::endRowIfOpen() {
  if (m_openEnd) m_out += m_rows.form().lineEnd;
  m_openEnd = false;
}

void ListRowsWriter::keep(std::size_t index) {
  begin();
  const ListRows::Row& row = m_rows.rows()[index];
  // The highest line gives added sheet rows their number, and the last tag row lends them its
  // quoting.
  m_lastLine = std::max(m_lastLine, row.line);
  if (row.kind == ListRows::RowKind::kTag) m_lastTag = index;
  if (m_rows.form().workbook) {
    std::vector<std::string> cells;
    std::string scratch;
    for (std::size_t c = 0; c < row.cellCount; ++c)
      cells.emplace_back(m_rows.text(index, c, scratch));
    m_sheet.emplace_back(row.line, std::move(cells));
    return;
  }
  endRowIfOpen();
  m_out.append(m_rows.text(), row.begin, row.next - row.begin);
  m_openEnd = row.next == row.end;
  spill();
}

void ListRowsWriter::appendCell(const std::string& text, bool quote) {
  const ListRows::Form& form = m_rows.form();
  if (!form.quoting) {
    for (char c : text)
      if (c == form.separator || c == '\r' || c == '\n')
        throw DataError(m_rows.name(),
                        "a text written anew holds a separator or line end, "
                        "which the library's dump lines cannot hold");
    m_out += text;
    return;
  }
  appendField(m_out, text, form.separator, quote);
}

void ListRowsWriter::change(std::size_t index, const Edits& edits) {
  begin();
  const ListRows::Row& row = m_rows.rows()[index];
  m_lastLine = std::max(m_lastLine, row.line);
  if (row.kind == ListRows::RowKind::kTag) m_lastTag = index;
  std::size_t width = row.cellCount;
  // An edit past the row's last cell widens the row.
  for (const auto& edit : edits) width = std::max(width, edit.first + 1);
  auto edited = [&edits](std::size_t column) -> const std::string* {
    for (const auto& edit : edits)
      if (edit.first == column) return &edit.second;
    return nullptr;
  };
  std::string scratch;
  if (m_rows.form().workbook) {
    std::vector<std::string> cells(width);
    for (std::size_t c = 0; c < width; ++c) {
      const std::string* text = edited(c);
      cells[c] = text ? *text : std::string(m_rows.text(index, c, scratch));
    }
    m_sheet.emplace_back(row.line, std::move(cells));
    return;
  }
  endRowIfOpen();
  for (std::size_t c = 0; c < width; ++c) {
    if (c > 0) m_out += m_rows.form().separator;
    // A new text is quoted if the cell it replaces was; untouched cells are copied raw, with their
    // quotes and doubled quotes as they stood.
    if (const std::string* text = edited(c))
      appendCell(*text, m_rows.quoted(index, c));
    else
      m_out += m_rows.raw(index, c);
  }
  m_out.append(m_rows.text(), row.end, row.next - row.end);
  m_openEnd = row.next == row.end;
  spill();
}

void ListRowsWriter::add(const Edits& edits) {
  begin();
  std::size_t width = m_rows.columnCount();
  for (const auto& edit : edits) width = std::max(width, edit.first + 1);
  std::vector<const std::string*> texts(width, nullptr);
  for (const auto& edit : edits) texts[edit.first] = &edit.second;
  if (m_rows.form().workbook) {
    std::vector<std::string> cells(width);
    for (std::size_t c = 0; c < width; ++c)
      if (texts[c]) cells[c] = *texts[c];
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    m_sheet.emplace_back(++m_lastLine, std::move(cells));
    return;
  }
  endRowIfOpen();
  // A row of nothing but spaces reads as blank: its first text is quoted.
  bool blank = true;
  for (const auto& edit : edits)
    if (edit.second.find_first_not_of(" \t") != std::string::npos)
      blank = false;
  bool first = true;
  for (std::size_t c = 0; c < width; ++c) {
    if (c > 0) m_out += m_rows.form().separator;
    if (!texts[c]) continue;
    // An added row imitates, column by column, the quoting of the last tag row written before it.
    const bool quotedLike = m_lastTag != kNoRow && m_rows.quoted(m_lastTag, c);
    appendCell(*texts[c], (blank && first) || quotedLike);
    first = false;
  }
  m_out += m_rows.form().lineEnd;
  spill();
}

// Must get the same stream as the constructor did if one was given, as spill may already have
// written the beginning there.
void ListRowsWriter::finish(std::ostream& out) {
  begin();
  const ListRows::Form& form = m_rows.form();
  if (form.workbook) {
    // A sheet's rows must rise: one added between two kept rows (a merge's)
    // takes the next row down, and the rows after it move down with it,
    // rather than overwrite a row or be dropped.
    std::uint32_t last = 0;
    // For example, rows numbered 5, 6, 6, 9 become 5, 6, 7, 9: a gap further down absorbs the
    // shift.
    for (auto& row : m_sheet) {
      if (row.first <= last) row.first = last + 1;
      last = row.first;
    }
    writeWorkbookRows(out, form.sheet.empty() ? "Sheet1" : form.sheet, m_sheet);
    return;
  }
  if (form.encoding == Encoding::kUtf8) {
    out.write(m_out.data(), static_cast<std::streamsize>(m_out.size()));
    return;
  }
  std::string encoded;
  if (form.utf16Bom) encoded = form.utf16Be ? "\xFE\xFF" : "\xFF\xFE";
  const std::size_t start = encoded.size();
  const std::size_t bad =
      appendEncoded(m_out.data(), m_out.size(), form.encoding, encoded);
  if (bad != std::string::npos) {
    const std::size_t line = lineOf(bad, [this](std::size_t k) {
      return static_cast<unsigned char>(m_out[k]);
    });
    // The character itself: its UTF-8 sequence, as long as its lead says.
    const std::size_t length =
        utf8SequenceLength(static_cast<unsigned char>(m_out[bad]));
    throw DataError(m_rows.name(), ListPlace{ListPlace::kLine, line, 0},
                    "a text written anew there holds \"" +
                        m_out.substr(bad, length) + "\", which " +
                        encodingName(form.encoding) +
                        ", the list's encoding, cannot hold; nothing was "
                        "written");
  }
  // Swapping starts after the mark, which was already added in big-endian order.
  if (form.utf16Be)
    for (std::size_t i = start; i + 1 < encoded.size(); i += 2)
      std::swap(encoded[i], encoded[i + 1]);
  out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
}

}  // namespace ruvo_lists
