#include "ruvo_lists/tag_list.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"

namespace ruvo_lists {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The tag columns in the order of OvTag's texts: how a header names each
// (compared in lower case) and how messages speak of it.
const char* const kHeaderNames[3] = {"model name", "dcs name", "units"};
const char* const kShownNames[3] = {"Model name", "DCS name", "Units"};

bool isEmpty(const Field& field) { return !field.quoted && field.size == 0; }

// A row of empty cells, or a line of nothing but spaces.
bool isBlankRow(const std::vector<Field>& fields) {
  if (fields.size() == 1 && !fields[0].quoted)
    return std::strspn(fields[0].text, " \t") == fields[0].size;
  for (const Field& field : fields)
    if (!isEmpty(field)) return false;
  return true;
}

std::string lowercaseTrimmed(const Field& field) {
  std::size_t begin = 0, end = field.size;
  while (begin < end && (field.text[begin] == ' ' || field.text[begin] == '\t'))
    ++begin;
  while (end > begin &&
         (field.text[end - 1] == ' ' || field.text[end - 1] == '\t'))
    --end;
  std::string text(field.text + begin, end - begin);
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::size_t headerColumn(const Field& field) {
  const std::string text = lowercaseTrimmed(field);
  for (std::size_t k = 0; k < 3; ++k)
    if (text == kHeaderNames[k]) return k;
  return kNone;
}

// A list whose first non-blank line starts "Name:<TAB>" is a dump.
bool isDump(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t first = text.find_first_not_of(" \t\r", start);
    if (first == std::string::npos) return false;
    if (text[first] != '\n') return text.compare(first, 6, "Name:\t") == 0;
    start = first + 1;
  }
  return false;
}

class ListReader {
 public:
  // `base`: the start of the text being read, from which texts are
  // counted. `mayHoldNul`: whether the text holds a NUL anywhere; if not,
  // no field need be searched for one.
  ListReader(const std::string& name, const char* base, char separator,
             bool dump, bool mayHoldNul)
      : m_name(name),
        m_base(base),
        m_separator(separator),
        m_dump(dump),
        m_mayHoldNul(mayHoldNul) {}

  // Reads every record of `reader` into `texts` (the offsets of three a
  // tag) and, unless it is null, `lines`.
  void read(RecordReader& reader, std::vector<std::uint32_t>& texts,
            std::vector<std::size_t>* lines) {
    std::vector<Field> fields;
    try {
      while (reader.next(fields)) {
        const std::size_t line = reader.line();
        if (!m_columnsKnown) {
          if (isBlankRow(fields)) continue;
          m_columnsKnown = true;
          if (!m_dump && readHeader(fields, line)) continue;
        }
        if (isBlank(fields)) continue;
        if (texts.size() / 3 == static_cast<std::size_t>(INT_MAX))
          throw DataError(where(line), "one tag more than an array can hold");
        addTag(fields, line, texts);
        if (lines) lines->push_back(line);
      }
    } catch (const RecordFault& fault) {
      throw DataError(where(fault.line), faultText(fault));
    }
  }

 private:
  std::string where(std::size_t line) const {
    return m_name + ": line " + std::to_string(line);
  }

  // How messages name column `index` (from 0).
  std::string columnName(std::size_t index) const {
    // Until a header says otherwise, the first three columns are the tag's.
    for (std::size_t k = 0; k < 3; ++k)
      if (!m_dump && m_columns[k] == index) return kTextNames[k];
    std::string name = "column " + std::to_string(index + 1);
    if (index < m_header.size() && !m_header[index].empty())
      name += " (\"" + m_header[index] + "\")";
    return name;
  }

  // When a row of one cell looks separated by something else, says so.
  std::string separatorHint(const std::vector<Field>& fields) const {
    if (fields.size() != 1 || m_dump) return "";
    const Field& only = fields[0];
    auto holds = [&only](char c) {
      return std::memchr(only.text, c, only.size) != nullptr;
    };
    if (m_separator == ',' && holds('\t'))
      return " (it holds tabs: give --format tsv for tab-separated text)";
    if (m_separator == '\t' && holds(','))
      return " (it holds commas: give --format csv, or name the list .csv)";
    if (holds(';'))
      return " (it holds semicolons, which do not separate fields here: "
             "save the list with commas or tabs)";
    return "";
  }

  std::string faultText(const RecordFault& fault) const {
    const std::string column = columnName(fault.field);
    if (fault.kind == RecordFault::kUnclosedQuote)
      return "the quote that opens " + column +
             " is never closed (a quote inside a quoted field is written "
             "\"\")";
    return "text follows the closing quote of " + column +
           " (a quote inside a quoted field is written \"\")";
  }

  // A row whose tag columns are empty holds no tag, whatever its other
  // columns hold. Without a header any other cell would be refused, so the
  // whole row counts.
  bool isBlank(const std::vector<Field>& fields) const {
    if (isBlankRow(fields)) return true;
    if (m_dump || m_header.empty()) return false;
    for (std::size_t column : m_columns)
      if (column < fields.size() && !isEmpty(fields[column])) return false;
    return true;
  }

  // Takes `fields`, the first row that is not blank, as the header when it
  // names any tag column; the header must then name each exactly once.
  bool readHeader(const std::vector<Field>& fields, std::size_t line) {
    std::array<std::size_t, 3> found = {kNone, kNone, kNone};
    bool any = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::size_t k = headerColumn(fields[i]);
      if (k == kNone) continue;
      any = true;
      if (found[k] != kNone)
        throw DataError(where(line), "the header names the column \"" +
                                         std::string(kShownNames[k]) +
                                         "\" twice (columns " +
                                         std::to_string(found[k] + 1) +
                                         " and " + std::to_string(i + 1) + ")");
      found[k] = i;
    }
    if (!any) return false;
    for (std::size_t k = 0; k < 3; ++k)
      if (found[k] == kNone)
        throw DataError(where(line),
                        "the header has no column \"" +
                            std::string(kShownNames[k]) +
                            "\" (it needs \"Model name\", \"DCS name\" and "
                            "\"Units\")");
    // Kept to name columns in messages, which are one line each.
    for (const Field& field : fields) {
      std::string name(field.text, field.size);
      for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      m_header.push_back(std::move(name));
    }
    m_columns = found;
    return true;
  }

  void addTag(const std::vector<Field>& fields, std::size_t line,
              std::vector<std::uint32_t>& texts) {
    if (m_dump) {
      if (fields.size() != 6 || std::strcmp(fields[0].text, "Name:") != 0 ||
          std::strcmp(fields[2].text, "DCS Name:") != 0 ||
          std::strcmp(fields[4].text, "Units:") != 0)
        throw DataError(where(line),
                        "not a dump line (\"Name:<TAB>model<TAB>DCS "
                        "Name:<TAB>dcs<TAB>Units:<TAB>units\")");
      m_columns = {1, 3, 5};
    } else if (m_header.empty()) {
      std::size_t count = fields.size();
      while (count > 3 && fields[count - 1].size == 0) --count;
      if (count > 3)
        throw DataError(where(line),
                        "has " + std::to_string(count) +
                            " columns, not the three of model name, DCS name "
                            "and units (with a header row naming them, other "
                            "columns are ignored)");
    }
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t column = m_columns[k];
      if (column >= fields.size())
        throw DataError(where(line),
                        "has " + std::to_string(fields.size()) +
                            (fields.size() == 1 ? " column; " : " columns; ") +
                            "no cell for " + kTextNames[k] +
                            separatorHint(fields));
      const Field& field = fields[column];
      if (m_mayHoldNul && std::memchr(field.text, '\0', field.size))
        throw DataError(where(line),
                        std::string(kTextNames[k]) + kHolds[k] + " a NUL byte");
      if (field.size > OvTagMaxTextLength)
        throw DataError(where(line), std::string(kTextNames[k]) + kIs[k] + " " +
                                         std::to_string(field.size) +
                                         " bytes long; a tag text holds at "
                                         "most " +
                                         std::to_string(OvTagMaxTextLength));
    }
    for (std::size_t k = 0; k < 3; ++k)
      texts.push_back(
          static_cast<std::uint32_t>(fields[m_columns[k]].text - m_base));
  }

  const std::string& m_name;
  const char* const m_base;
  const char m_separator;
  const bool m_dump;
  const bool m_mayHoldNul;
  bool m_columnsKnown = false;
  std::array<std::size_t, 3> m_columns = {0, 1, 2};
  std::vector<std::string> m_header;  // the header's cells, if it has one
};

}  // namespace

bool hasSuffix(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  const std::size_t start = path.size() - suffix.size();
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[start + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

ListFormat listFormatFor(const std::string& path) {
  return hasSuffix(path, ".csv") ? ListFormat::kCsv : ListFormat::kTsv;
}

ListFormat writtenFormatFor(const std::string& path) {
  return hasSuffix(path, ".tsv") || hasSuffix(path, ".txt") ? ListFormat::kTsv
                                                            : ListFormat::kCsv;
}

ListFormat listFormatNamed(const std::string& name) {
  if (name == "csv") return ListFormat::kCsv;
  if (name == "tsv") return ListFormat::kTsv;
  throw UsageError("--format \"" + name + "\" is not one of csv, tsv");
}

TagList readTagList(const std::string& name, std::string&& bytes,
                    ListFormat format, Encoding unmarked, bool withLines) {
  std::string text = decodeList(name, std::move(bytes), unmarked);
  const bool dump = format == ListFormat::kTsv && isDump(text);
  const char separator = format == ListFormat::kCsv ? ',' : '\t';

  // The texts stay where they are in `text`, unquoted in place, until the
  // array is built: no second copy of the whole list, and 32-bit offsets
  // rather than pointers to them, as every page touched costs a fault.
  if (text.size() > UINT32_MAX)
    throw DataError(name, "is " + std::to_string(text.size()) +
                              " bytes long; lists of 4 GiB or more are not "
                              "read");
  TagList list;
  std::vector<std::uint32_t> texts;
  std::size_t rows = 1;  // at most one a line end
  for (const char* p = text.data();
       (p = static_cast<const char*>(
            std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++rows;
  texts.reserve(3 * rows);
  if (withLines) list.lines.reserve(rows);
  {
    RecordReader reader(text, separator, !dump);
    const bool mayHoldNul =
        std::memchr(text.data(), '\0', text.size()) != nullptr;
    ListReader(name, text.data(), separator, dump, mayHoldNul)
        .read(reader, texts, withLines ? &list.lines : nullptr);
  }

  const std::size_t count = texts.size() / 3;
  list.tags.SetTagCount(static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) {
    OvTag& tag = list.tags[static_cast<int>(i)];
    tag.SetModelName(text.data() + texts[3 * i]);
    tag.SetDCSName(text.data() + texts[3 * i + 1]);
    tag.SetUnits(text.data() + texts[3 * i + 2]);
  }
  return list;
}

}  // namespace ruvo_lists
