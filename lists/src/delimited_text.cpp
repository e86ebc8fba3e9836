#include "ruvo_lists/delimited_text.h"

#include <cstring>

#include "ruvo_lists/line_ends.h"

// A reader of our own rather than libcsv: libcsv is not built for the
// MinGW target, it does not say on which line a record begins, and its
// defaults trim spaces and accept stray quotes, where texts must stay byte
// for byte and a malformed field must be refused. The syntax is small; the
// tool's cases and the LibreOffice fixtures pin it down.

namespace ruvo_lists {

namespace {
unsigned char byteAt(const char* text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}
}  // namespace

RecordReader::RecordReader(const std::string& text, char separator)
    : RecordReader(const_cast<std::string&>(text), separator, true) {
  m_inPlace = false;  // never written: see quotedSpan
}

RecordReader::RecordReader(std::string& text, char separator, bool quoting)
    : m_text(text.data()),
      m_size(text.size()),
      m_separator(separator),
      m_quoting(quoting) {
  m_stops[0] = true;  // see next()
  m_stops[static_cast<unsigned char>(separator)] = true;
  m_stops[static_cast<unsigned char>('\n')] = true;
  if (quoting) m_stops[static_cast<unsigned char>('\r')] = true;
}

void RecordReader::countLineEnds(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (endsLine(byteAt(m_text, i), i + 1 < m_size ? byteAt(m_text, i + 1) : 0))
      ++m_line;
}

inline std::size_t RecordReader::nextQuote(std::size_t from,
                                           std::size_t fieldIndex) {
  const void* found = std::memchr(m_text + from, '"', m_size - from);
  if (!found)
    throw RecordFault{RecordFault::kUnclosedQuote, m_recordLine, fieldIndex};
  const std::size_t quote = static_cast<const char*>(found) - m_text;
  countLineEnds(from, quote);
  return quote;
}

inline std::size_t RecordReader::strayEnd(std::size_t fieldIndex) const {
  std::size_t end = m_pos;
  while (end < m_size && (m_text[end] == '\0' || !m_stops[byteAt(m_text, end)]))
    ++end;
  if (end != m_pos && !m_lenient)
    throw RecordFault{RecordFault::kTextAfterQuote, m_recordLine, fieldIndex};
  return end;
}

// The field whose opening quote is at m_pos, unquoted over its own bytes
// (it only gets shorter); leaves m_pos on the byte after the closing quote.
Field RecordReader::quotedField(std::size_t fieldIndex) {
  const std::size_t start = m_pos;
  std::size_t out = start;
  std::size_t in = start + 1;
  for (;;) {
    const std::size_t quote = nextQuote(in, fieldIndex);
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
  const std::size_t end = strayEnd(fieldIndex);
  const bool stray = end != m_pos;
  if (stray) {
    // The rest up to a separator or line end, quotes and all, as it is.
    std::memmove(m_text + out, m_text + m_pos, end - m_pos);
    out += end - m_pos;
    m_pos = end;
  }
  return Field{m_text + start, out - start, true, m_pos - start, stray};
}

// The same, read without changing the text: a field with no quote inside
// is the bytes between its quotes; one with "" inside, or text after its
// closing quote, is unquoted into m_unquoted (its text set by next()).
Field RecordReader::quotedSpan(std::size_t fieldIndex) {
  const std::size_t start = m_pos;
  std::size_t in = start + 1;
  std::size_t quote;
  bool copied = false;
  const std::size_t from = m_unquoted.size();
  for (;;) {
    quote = nextQuote(in, fieldIndex);
    if (quote + 1 < m_size && m_text[quote + 1] == '"') {
      m_unquoted.append(m_text + in, quote + 1 - in);
      copied = true;
      in = quote + 2;
      continue;
    }
    if (copied) m_unquoted.append(m_text + in, quote - in);
    m_pos = quote + 1;
    break;
  }
  const std::size_t end = strayEnd(fieldIndex);
  const bool stray = end != m_pos;
  if (stray) {
    if (!copied) m_unquoted.append(m_text + start + 1, quote - start - 1);
    m_unquoted.append(m_text + m_pos, end - m_pos);
    copied = true;
    m_pos = end;
  }
  if (!copied)
    return Field{m_text + start + 1, quote - start - 1, true, m_pos - start,
                 false};
  m_copiedFields.emplace_back(fieldIndex, from);
  return Field{nullptr, m_unquoted.size() - from, true, m_pos - start, stray};
}

void RecordReader::skipLine() {
  while (m_pos < m_size && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
    ++m_pos;
  if (m_pos < m_size && m_text[m_pos] == '\r') ++m_pos;
  if (m_pos < m_size && m_text[m_pos] == '\n') ++m_pos;
  ++m_line;
}

bool RecordReader::next(std::vector<Field>& fields) {
  fields.clear();
  if (m_pos >= m_size) return false;
  m_unquoted.clear();
  m_copiedFields.clear();
  m_recordLine = m_line;
  // Locals, not members, in the loops: the NULs stored into the text could
  // alias the members, which would then be stored and reloaded each byte.
  char* const text = m_text;
  const std::size_t size = m_size;
  const bool* const stops = m_stops;
  std::size_t pos = m_pos;
  for (;;) {
    Field field;
    if (m_quoting && pos < size && text[pos] == '"') {
      m_pos = pos;
      field =
          m_inPlace ? quotedField(fields.size()) : quotedSpan(fields.size());
      pos = m_pos;
    } else {
      // The text ends in the string's own NUL, which is a stop: the end
      // needs no test of its own in the loop.
      const std::size_t start = pos;
      for (;;) {
        while (!stops[byteAt(text, pos)]) ++pos;
        if (text[pos] != '\0' || pos >= size) break;
        ++pos;  // a NUL inside the text
      }
      field = Field{text + start, pos - start, false, pos - start, false};
    }

    // The byte that ended the field has been read; it becomes the NUL
    // that ends the field's text.
    const bool atEnd = pos >= size;
    const char end = atEnd ? '\0' : text[pos++];
    if (!m_quoting && end == '\n' && field.size > 0 &&
        field.text[field.size - 1] == '\r')
      --field.size, --field.raw;
    if (m_inPlace) text[(field.text - text) + field.size] = '\0';
    fields.push_back(field);
    if (atEnd) break;
    if (end == m_separator) continue;
    if (end == '\r' && pos < size && text[pos] == '\n') ++pos;
    ++m_line;
    break;
  }
  m_pos = pos;
  // The texts unquoted aside are placed once none can move any more.
  for (const auto& copied : m_copiedFields)
    fields[copied.first].text = m_unquoted.data() + copied.second;
  return true;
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

}  // namespace ruvo_lists
