#include "delimited_text.h"

#include <cstring>

// A reader of our own rather than libcsv: libcsv is not built for the
// MinGW target, it does not say on which line a record begins, and its
// defaults trim spaces and accept stray quotes, where texts must stay byte
// for byte and a malformed field must be refused. The syntax is small; the
// tool's cases and the LibreOffice fixtures pin it down.

namespace tagtool {

namespace {
unsigned char byteAt(const char* text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}
}  // namespace

RecordReader::RecordReader(std::string& text, char separator, bool quoting)
    : m_text(text.data()),
      m_size(text.size()),
      m_separator(separator),
      m_quoting(quoting) {
  m_stops[static_cast<unsigned char>(separator)] = true;
  m_stops[static_cast<unsigned char>('\n')] = true;
  if (quoting) m_stops[static_cast<unsigned char>('\r')] = true;
}

void RecordReader::countLineEnds(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const char c = m_text[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= m_size || m_text[i + 1] != '\n')))
      ++m_line;
  }
}

// The field whose opening quote is at m_pos, unquoted over its own bytes
// (it only gets shorter); leaves m_pos on the byte after the closing quote.
Field RecordReader::quotedField(std::size_t fieldIndex) {
  const std::size_t start = m_pos;
  std::size_t out = start;
  std::size_t in = start + 1;
  for (;;) {
    const void* found = std::memchr(m_text + in, '"', m_size - in);
    if (!found)
      throw RecordFault{RecordFault::kUnclosedQuote, m_recordLine, fieldIndex};
    const std::size_t quote = static_cast<const char*>(found) - m_text;
    countLineEnds(in, quote);
    std::memmove(m_text + out, m_text + in, quote - in);
    out += quote - in;
    if (quote + 1 < m_size && m_text[quote + 1] == '"') {
      m_text[out++] = '"';
      in = quote + 2;
      continue;
    }
    m_pos = quote + 1;
    break;
  }
  if (m_pos < m_size && !m_stops[byteAt(m_text, m_pos)])
    throw RecordFault{RecordFault::kTextAfterQuote, m_recordLine, fieldIndex};
  return Field{m_text + start, out - start, true};
}

bool RecordReader::next(std::vector<Field>& fields) {
  fields.clear();
  if (m_pos >= m_size) return false;
  m_recordLine = m_line;
  for (;;) {
    Field field;
    if (m_quoting && m_pos < m_size && m_text[m_pos] == '"') {
      field = quotedField(fields.size());
    } else {
      const std::size_t start = m_pos;
      while (m_pos < m_size && !m_stops[byteAt(m_text, m_pos)]) ++m_pos;
      field = Field{m_text + start, m_pos - start, false};
    }

    // The byte that ended the field has been read; it becomes the NUL
    // that ends the field's text.
    const bool atEnd = m_pos >= m_size;
    const char end = atEnd ? '\0' : m_text[m_pos++];
    if (!m_quoting && end == '\n' && field.size > 0 &&
        field.text[field.size - 1] == '\r')
      --field.size;
    m_text[(field.text - m_text) + field.size] = '\0';
    fields.push_back(field);
    if (atEnd) return true;
    if (end == m_separator) continue;
    if (end == '\r' && m_pos < m_size && m_text[m_pos] == '\n') ++m_pos;
    ++m_line;
    return true;
  }
}

void appendField(std::string& out, const std::string& text, char separator,
                 bool quote) {
  if (!quote)
    for (char c : text)
      if (c == separator || c == '"' || c == '\r' || c == '\n') {
        quote = true;
        break;
      }
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace tagtool
