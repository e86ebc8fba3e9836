/*
 * Finds the texts of a CSV list that a spreadsheet would change on opening it, and words the
 * warning about them. hazardOf() gives a text at most one hazard, by running its checks in a fixed
 * order from number to encoding. findSpreadsheetHazards() applies it to the three texts of each
 * tag, counts the hits and keeps the first few as examples. spreadsheetWarning() reads those
 * examples from the tags again by index, so it needs the same tags, unchanged in between.
 */
#include "ruvo_lists/spreadsheet_hazards.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

namespace {

using Text = std::string_view;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at`, moving past them; how many.
std::size_t digits(Text text, std::size_t& at) {
  const std::size_t begin = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at - begin;
}

// Whether `text` is a number as a spreadsheet reads one: around it spaces,
// a sign, a "$", parentheses for a negative one; in it digits with groups
// of three after commas, a decimal point, an exponent; after it a "%".
bool readsAsNumber(Text s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // "(12)" goes on as "12"; "()" keeps its parentheses and fails for want of digits.
  if (s.size() > 2 && s.front() == '(' && s.back() == ')')
    s = s.substr(1, s.size() - 2);
  std::size_t at = 0;
  // The "$" may stand on either side of the sign: "$-5" or "-$5".
  if (at < s.size() && s[at] == '$') ++at;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  if (at < s.size() && s[at] == '$') ++at;
  std::size_t whole = digits(s, at);
  if (whole > 0 && whole <= 3) {
    // Groups follow one to three leading digits only. "1,234" takes ",234" and counts four digits,
    // while "1,23" and "1,2345" leave the comma unread and fail at the last test.
    while (at + 3 < s.size() && s[at] == ',') {
      std::size_t group = at + 1;
      if (digits(s, group) != 3) break;
      at = group;
      whole += 3;
    }
  }
  std::size_t fraction = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    fraction = digits(s, at);
  }
  // A digit on one side of the point is enough: ".5" and "5." pass, "." does not.
  if (whole + fraction == 0) return false;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-'))
      ++exponent;
    if (digits(s, exponent) == 0) return false;
    at = exponent;
  }
  if (at < s.size() && s[at] == '%') ++at;
  // Anything left unread makes it a text, as in "12 bar".
  return at == s.size();
}

// Whether `text` is a number as a spreadsheet's general format shows it
// again: "-12", "0.5", "80", never "80.0", "0012", "+1" or "1E3", and with
// at most 15 significant digits.
bool shownAsWritten(Text text) {
  std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
  const std::size_t begin = at;
  const std::size_t whole = digits(text, at);
  if (whole == 0 || (whole > 1 && text[begin] == '0')) return false;
  // A zero before the point is not significant: "0.012" starts from 0 and adds 3 digits less 1
  // zero, which makes 2.
  std::size_t significant = text[begin] == '0' ? 0 : whole;
  if (at < text.size()) {
    if (text[at] != '.') return false;
    std::size_t fraction = ++at;
    const std::size_t count = digits(text, fraction);
    if (count == 0 || fraction != text.size() || text.back() == '0')
      return false;
    // The loop below needs no bound, as the last character was just found to be a digit other than
    // '0'.
    std::size_t zeros = 0;
    if (significant == 0)
      while (text[at + zeros] == '0') ++zeros;
    if (zeros > 6) return false;  // shown as 1E-08
    significant += count - zeros;
  }
  // Passes the tests above, but a number zero would lose the sign.
  if (text == "-0") return false;
  return significant <= 15;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// `word` must be in upper case, as only `text` is raised. Letters outside ASCII are compared as
// they are.
bool equalsIgnoringCase(Text text, Text word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

// A month's name in English or the start of one of three letters or more:
// "Jan", "Sept", "March".
bool isMonth(Text word) {
  static constexpr Text kMonths[] = {
      "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  // Nine letters is the length of "SEPTEMBER", the longest name.
  if (word.size() < 3 || word.size() > 9) return false;
  for (Text month : kMonths) {
    if (word.size() > month.size() || upper(word[0]) != month[0]) continue;
    // Compares with as many letters of the month as the word has, so "Sept" matches and "Septa"
    // does not.
    if (equalsIgnoringCase(word, month.substr(0, word.size()))) return true;
  }
  return false;
}

// "12:30", "1:2:3", "12:30:15.5", "2 PM", "12AM".
bool isTime(Text s) {
  std::size_t at = 0;
  // Here and below only the number of digits counts, not their value, so "99:99" is taken for a
  // time.
  const std::size_t hours = digits(s, at);
  if (hours == 0 || hours > 2) return false;
  bool clock = false;
  for (int part = 0; part < 2 && at < s.size() && s[at] == ':'; ++part) {
    ++at;
    const std::size_t count = digits(s, at);
    if (count == 0 || count > 2) return false;
    clock = true;
  }
  if (clock && at < s.size() && s[at] == '.') {
    ++at;
    if (digits(s, at) == 0) return false;
  }
  while (at < s.size() && s[at] == ' ') ++at;
  // Without a colon it takes a full AM or PM: "12" and "2 A" stay texts, while "2 PM" and "12:30
  // A" are times.
  if (at == s.size()) return clock;
  const Text rest = s.substr(at);
  return equalsIgnoringCase(rest, "AM") || equalsIgnoringCase(rest, "PM") ||
         (clock &&
          (equalsIgnoringCase(rest, "A") || equalsIgnoringCase(rest, "P")));
}

bool isDateSeparator(char c) {
  return c == '-' || c == '/' || c == ' ' || c == ',';
}

// "2024-01-02", "1/2", "3-4", "1-1-1", "Jan 1", "1-Jan", "3 May 2024",
// each perhaps followed by a time ("2024-01-02 12:30", "...T12:30").
bool isDateOrTime(Text text) {
  // Most texts are no date: they begin with no digit nor a month's name.
  if (text.empty() || text.size() > 40) return false;
  if (!isDigit(text[0])) {
    std::size_t word = 0;
    while (word < text.size() && !isDateSeparator(text[word])) ++word;
    if (!isMonth(text.substr(0, word))) return false;
  }
  if (isTime(text)) return true;
  Text date = text;
  // The text is cut at the first space or "T" only if a time follows: "2024-01-02 12:30" leaves
  // "2024-01-02", but "3 May 2024" stays whole, as "May 2024" is no time.
  const std::size_t split = text.find_first_of(" T", 1);
  if (split != Text::npos && isTime(text.substr(split + 1)))
    date = text.substr(0, split);
  // Its parts, split at "-", "/", " " and ",": two or three, each a number
  // of up to four digits or, one of them, a month's name.
  std::size_t parts = 0, months = 0, at = 0;
  while (at < date.size()) {
    while (at < date.size() && isDateSeparator(date[at])) ++at;
    if (at == date.size()) break;
    std::size_t end = at;
    while (end < date.size() && !isDateSeparator(date[end])) ++end;
    const Text part = date.substr(at, end - at);
    std::size_t in = 0;
    const std::size_t count = digits(part, in);
    if (!(count > 0 && count <= 4 && in == part.size())) {
      if (!isMonth(part)) return false;
      ++months;
    }
    ++parts;
    at = end;
  }
  // "1-Jan" has two parts, one of them a month, and goes on; "Jan" alone has one part and
  // "1-2-3-4" has four, so both stay texts.
  if (parts < 2 || parts > 3 || months > 1) return false;
  // Digits alone only with "-" or "/" between them: "1 2" stays a text.
  return months == 1 || date.find_first_of("-/") != Text::npos;
}

// Numbers must come first: by their sign alone "-12" and "+1" would pass for formulas, yet the
// first is kept and the second is a number shown otherwise. Encoding comes last, so it is given
// only to texts with no other hazard, those a byte-order mark is enough to keep.
SpreadsheetHazard hazardOf(Text text, bool unmarkedUtf8) {
  if (text.empty()) return SpreadsheetHazard::kNone;
  if (readsAsNumber(text))
    return shownAsWritten(text) ? SpreadsheetHazard::kNone
                                : SpreadsheetHazard::kNumber;
  // A sign standing alone is not taken for a formula.
  if (text.size() > 1 && std::strchr("=+-@", text[0]))
    return SpreadsheetHazard::kFormula;
  if (isDateOrTime(text)) return SpreadsheetHazard::kDateOrTime;
  // In upper case the two words already look as the spreadsheet shows them, so only other
  // spellings are altered.
  if ((text.size() == 4 || text.size() == 5) &&
      ((equalsIgnoringCase(text, "TRUE") && text != "TRUE") ||
       (equalsIgnoringCase(text, "FALSE") && text != "FALSE")))
    return SpreadsheetHazard::kTruth;
  bool nonAscii = false;
  for (char c : text) {
    // Returns at once, so a CR wins over any character past ASCII seen before it.
    if (c == '\r') return SpreadsheetHazard::kCarriageReturn;
    if (static_cast<unsigned char>(c) >= 0x80) nonAscii = true;
  }
  return nonAscii && unmarkedUtf8 ? SpreadsheetHazard::kEncoding
                                  : SpreadsheetHazard::kNone;
}

// A text as a warning quotes it: on one line, not too long to read.
std::string quoted(const char* text) {
  const std::size_t size = std::strlen(text);
  const std::size_t length = utf8Prefix(text, size, 40);
  std::string out = "\"";
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    out += c == '\r'   ? "\\r"
           : c == '\n' ? "\\n"
           : c == '\t' ? "\\t"
                       : std::string(1, c);
  }
  return out + (length < size ? "...\"" : "\"");
}

}  // namespace

SpreadsheetHazard spreadsheetHazard(const std::string& text,
                                    bool unmarkedUtf8) {
  return hazardOf(text, unmarkedUtf8);
}

// Each phrase ends a line of the warning, after the field's name and its text, as in: "1-2" would
// read as a date or a time.
const char* hazardName(SpreadsheetHazard hazard) {
  switch (hazard) {
    case SpreadsheetHazard::kNone:
      break;
    case SpreadsheetHazard::kFormula:
      return "would run as a formula";
    case SpreadsheetHazard::kNumber:
      return "would read as a number, shown otherwise";
    case SpreadsheetHazard::kDateOrTime:
      return "would read as a date or a time";
    case SpreadsheetHazard::kTruth:
      return "would read as TRUE or FALSE";
    case SpreadsheetHazard::kCarriageReturn:
      return "would have a CR made a line feed";
    case SpreadsheetHazard::kEncoding:
      return "would read as other characters (UTF-8 without a "
             "byte-order mark reads as Windows-1252)";
  }
  return "is kept";
}

SpreadsheetHazards findSpreadsheetHazards(OvTagArray& tags,
                                          const ListWriting& writing,
                                          std::size_t examples) {
  SpreadsheetHazards found;
  // Other formats leave the counts at zero, for which spreadsheetWarning() returns an empty
  // string.
  if (writing.format != ListFormat::kCsv) return found;
  const bool unmarked = writing.encoding == Encoding::kUtf8 && !writing.bom;
  const int count = tags.GetTagCount();
  for (int i = 0; i < count; ++i) {
    const auto texts = textsOf(tags[i]);
    for (int k = 0; k < 3; ++k) {
      const SpreadsheetHazard hazard = hazardOf(texts[k], unmarked);
      if (hazard == SpreadsheetHazard::kNone) continue;
      // Counts texts, not tags, and goes on counting once `examples` of them are kept.
      ++found.altered;
      if (hazard == SpreadsheetHazard::kEncoding) ++found.unmarked;
      if (found.first.size() < examples) found.first.push_back({i, k, hazard});
    }
  }
  return found;
}

std::string spreadsheetWarning(const SpreadsheetHazards& found,
                               OvTagArray& tags, const std::string& list) {
  if (found.altered == 0) return "";
  // Three texts to a tag, to match what `altered` counts: 4 tags give 12.
  const std::size_t texts = 3 * static_cast<std::size_t>(tags.GetTagCount());
  std::string out = list + ": a spreadsheet opening this CSV the usual way " +
                    "would alter " + std::to_string(found.altered) + " of " +
                    std::to_string(texts) + " texts (import reads them all " +
                    "back as written):\n";
  for (const AlteredText& text : found.first) {
    const auto shown = textsOf(tags[text.index]);
    out += "  index " + std::to_string(text.index) + " (" + quoted(shown[0]) +
           "): " + kTextNames[text.field] + " " + quoted(shown[text.field]) +
           " " + hazardName(text.hazard) + "\n";
  }
  // With 8 texts altered and 5 kept as examples, this adds "and 3 more".
  if (found.altered > found.first.size())
    out += "  and " + std::to_string(found.altered - found.first.size()) +
           " more\n";
  out +=
      "  to keep them: write a workbook (-o NAME.xlsx), which keeps every "
      "text";
  if (found.unmarked > 0)
    out += "; --bom keeps the " + std::to_string(found.unmarked) +
           (found.unmarked == 1 ? " that only wants" : " that only want") +
           " a byte-order mark";
  // Fewer unmarked than altered means that some texts have a hazard a byte-order mark does not
  // cure, so a second way is named.
  if (found.unmarked < found.altered)
    out += "; or have the spreadsheet import every column as Text";
  return out + "\n";
}

}  // namespace ruvo_lists
