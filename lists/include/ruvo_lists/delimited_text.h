// The record syntax of CSV and tab-separated text, as RFC 4180 has it with
// a separator of choice: records end in LF, CR LF or a lone CR; a field that
// starts with a double quote runs to the next lone quote, "" inside it
// standing for one quote, and holds separators and line ends as text.
#ifndef RUVO_LISTS_DELIMITED_TEXT_H
#define RUVO_LISTS_DELIMITED_TEXT_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ruvo_lists {

// One field of a record. `text` points into the reader's text and is
// followed by a NUL after `size` bytes (the field itself may hold NULs).
// Before it was unquoted, the field spanned `raw` bytes from `text` (its
// quotes included). `stray`: text followed its closing quote (see
// RecordReader), so the field was read as Python's csv module reads it.
struct Field {
  const char* text;
  std::size_t size;
  bool quoted;
  std::size_t raw = 0;
  bool stray = false;
};

// A record that breaks the syntax: `field` is the index of the field at
// fault, `line` the line its record begins on.
struct RecordFault {
  enum Kind { kUnclosedQuote, kTextAfterQuote } kind;
  std::size_t line;
  std::size_t field;
};

// Reads the records of a text one after the other. It unquotes fields in
// place and ends each with a NUL, so it changes the text, which must
// outlive the fields it hands out.
class RecordReader {
 public:
  // With `quoting` false a quote is an ordinary character and only LF (or
  // CR LF) ends a record: the plain lines of the library's dump.
  RecordReader(std::string& text, char separator, bool quoting);

  // Reads records of quoted fields without changing `text`: a field's
  // text is its bytes in `text`, or, where unquoting changed it, kept
  // aside until the next record is read; no field is followed by a NUL.
  RecordReader(const std::string& text, char separator);

  // Puts the next record's fields into `fields`; false when the text has
  // no record left. An empty line is a record of one empty field. Throws
  // RecordFault.
  bool next(std::vector<Field>& fields);

  // Steps over the first line, unread (as "sep=;" is), to its line end.
  void skipLine();

  // The line the record last read begins on, counting from 1.
  std::size_t line() const { return m_recordLine; }

  // The offset in the text past the record last read and its line end.
  std::size_t offset() const { return m_pos; }

  // Text after a field's closing quote ("a "0"" written without doubling
  // the quotes) no longer throws: as Python's csv module and pandas do,
  // the quote ends the quoted part, the bytes up to the next separator or
  // line end are the field's too, and the field is marked `stray`. The
  // record's other fields never shift.
  void readStrayQuotes() { m_lenient = true; }

 private:
  Field quotedField(std::size_t fieldIndex);
  Field quotedSpan(std::size_t fieldIndex);
  void countLineEnds(std::size_t from, std::size_t to);
  // The offset of the first quote from `from` on, the line ends before it
  // counted. Throws RecordFault (unclosed quote) when there is none.
  std::size_t nextQuote(std::size_t from, std::size_t fieldIndex);
  // Where the text after the closing quote before m_pos ends: m_pos, unless
  // bytes other than a separator or line end follow the quote, which only
  // readStrayQuotes() lets be (up to the next one). Throws RecordFault.
  std::size_t strayEnd(std::size_t fieldIndex) const;

  char* m_text;
  std::size_t m_size;
  std::size_t m_pos = 0;
  std::size_t m_line = 1;
  std::size_t m_recordLine = 1;
  char m_separator;
  bool m_quoting;
  bool m_lenient = false;
  bool m_inPlace = true;
  // Without changing the text: the texts unquoted aside, and which fields
  // of the record they are (from where in m_unquoted).
  std::string m_unquoted;
  std::vector<std::pair<std::size_t, std::size_t>> m_copiedFields;
  bool m_stops[256] = {};
};

// Appends `text` to `out` as one field: in quotes, with each quote doubled,
// when it holds the separator, a quote, CR or LF, or when `quote` is set;
// else as it is.
void appendField(std::string& out, const std::string& text, char separator,
                 bool quote = false);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_DELIMITED_TEXT_H
