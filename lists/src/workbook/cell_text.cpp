/*
 * Converts between the texts a workbook stores and the ones a spreadsheet shows, with no state
 * kept between calls. One parser serves single references and both corners of a range, and one
 * test for escapes serves decoding and protecting, so the two agree on what an escape is. A
 * malformed reference or number throws Fault, while a malformed escape simply stays in the text.
 */
#include "cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "limits.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {
namespace workbook {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "AB12", or "$AB$12", from ref[begin..end).
CellPlace parsePlace(const std::string& ref, std::size_t begin,
                     std::size_t end) {
  const auto quoted = [&] {
    return "the cell reference \"" + ref.substr(begin, end - begin) + "\"";
  };
  // Saturating: a long run of letters or digits stays past the limit.
  const auto grow = [](std::uint64_t value, unsigned base, unsigned digit) {
    // Growth stops once the value passes kMaxRows, which is above kMaxColumns too, so either limit
    // test below still fails. For "AB" the column goes 1, then 1 * 26 + 2 = 28.
    return value > kMaxRows ? value : value * base + digit;
  };
  std::size_t pos = begin;
  std::uint64_t column = 0, row = 0;
  if (pos < end && ref[pos] == '$') ++pos;
  const std::size_t letters = pos;
  for (; pos < end && isUpper(ref[pos]); ++pos)
    column = grow(column, 26, static_cast<unsigned>(ref[pos] - 'A' + 1));
  const bool noLetters = pos == letters;
  if (pos < end && ref[pos] == '$') ++pos;
  const std::size_t digits = pos;
  for (; pos < end && isDigit(ref[pos]); ++pos)
    row = grow(row, 10, static_cast<unsigned>(ref[pos] - '0'));
  if (noLetters || pos == digits || pos != end)
    throw Fault(quoted() + " is not a cell reference");
  if (column > kMaxColumns || row > kMaxRows || row == 0)
    throw Fault(quoted() +
                " lies outside a sheet (columns A to XFD, rows 1 to 1048576)");
  return {static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row)};
}

// The code unit of the escape "_xHHHH_" at text[pos], or -1.
long escapeAt(const std::string& text, std::size_t pos) {
  // The length test comes first, so a position near or at the end of the text is never read past.
  if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' ||
      text[pos + 6] != '_')
    return -1;
  unsigned value = 0;
  const char* first = text.data() + pos + 2;
  const auto parsed = std::from_chars(first, first + 4, value, 16);
  // from_chars stops at the first character that is no hex digit, so all four must have been
  // consumed: "_x00G0_" is no escape.
  if (parsed.ec != std::errc() || parsed.ptr != first + 4) return -1;
  return static_cast<long>(value);
}

}  // namespace

CellPlace parseCellRef(const std::string& ref) {
  return parsePlace(ref, 0, ref.size());
}

void parseRangeRef(const std::string& ref, CellPlace& first, CellPlace& last) {
  const std::size_t colon = ref.find(':');
  if (colon == std::string::npos) {
    first = last = parsePlace(ref, 0, ref.size());
    return;
  }
  first = parsePlace(ref, 0, colon);
  last = parsePlace(ref, colon + 1, ref.size());
  // RowAssembler subtracts corners as unsigned numbers and relies on this order in both
  // directions.
  if (last.column < first.column || last.row < first.row)
    throw Fault("the range \"" + ref + "\" ends before it starts");
}

std::string columnName(std::uint32_t column) {
  std::string name;
  // There is no zero digit in column names, hence the - 1 at each step: 28 gives 27 % 26 = 1, "B",
  // then 27 / 26 = 1, "A", so "AB". Column 0 gives an empty name.
  for (; column > 0; column = (column - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

std::string placeName(CellPlace place) {
  return columnName(place.column) + std::to_string(place.row);
}

std::string generalNumber(const std::string& value) {
  // Leading and trailing spaces are allowed around an XML number.
  std::size_t begin = value.find_first_not_of(" \t\r\n");
  std::size_t end = value.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos)
    throw Fault("a cell holds the number \"\", which is not a number");
  ++end;
  // from_chars accepts a minus sign but no plus.
  if (value[begin] == '+') ++begin;
  double number = 0;
  const auto parsed = std::from_chars(value.data() + begin, value.data() + end,
                                      number, std::chars_format::general);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Denormals and overflow: what strtod gives (0 or infinity).
    number =
        std::strtod(std::string(value, begin, end - begin).c_str(), nullptr);
  } else if (parsed.ec != std::errc() || parsed.ptr != value.data() + end) {
    throw Fault("a cell holds the number \"" + value +
                "\", which is not a number");
  }
  // Catches overflow such as "1E400" as well as "inf" and "nan", which from_chars accepts; the
  // digit work below needs a finite number.
  if (!std::isfinite(number))
    throw Fault("a cell holds the number \"" + value +
                "\", which a spreadsheet cannot hold");
  // Negative zero compares equal to 0 as well, so "-0" shows no sign.
  if (number == 0) return "0";

  // 15 significant digits: d.dddddddddddddde±x
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, number,
                                     std::chars_format::scientific, 14);
  std::string text(buffer, written.ptr);
  const std::size_t e = text.find('e');
  // Read from the rounded text, because rounding can raise the exponent: 999999999999999.9 becomes
  // 1.00000000000000e+15 and so is shown as "1E+15".
  const int exponent = std::atoi(text.c_str() + e + 1);
  const bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= -7 && exponent < 15) {
    // For 0.05 the digits are "5" and the exponent -2, which puts one zero after the point.
    if (exponent < 0) {
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') +
             digits;
    } else {
      // The count of digits before the point. 1500 has digits "15" and whole 4, so two zeros are
      // added; 12.5 has digits "125" and whole 2, so the point goes after "12".
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char power[16];
  std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return out + power;
}

void decodeEscapes(std::string& text) {
  if (text.find("_x") == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  // Decoded characters are not scanned again: "_x005F_x000D_" gives "_" and then the plain text
  // "x000D_", which is how a protected text comes back unchanged.
  for (std::size_t pos = 0; pos < text.size();) {
    const long unit = escapeAt(text, pos);
    if (unit < 0) {
      out += text[pos++];
      continue;
    }
    std::uint32_t code = static_cast<std::uint32_t>(unit);
    if (code >= 0xD800 && code < 0xDC00) {
      const long low = escapeAt(text, pos + 7);
      // The -1 for no escape also falls under this test, so the low half must follow directly.
      if (low < 0xDC00 || low >= 0xE000) {  // a lone surrogate: kept as text
        out += text[pos++];
        continue;
      }
      // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair spans 14
      // characters, 7 skipped here and 7 after the append.
      code = 0x10000 + ((code - 0xD800) << 10) +
             (static_cast<std::uint32_t>(low) - 0xDC00);
      pos += 7;
    } else if (code >= 0xDC00 && code < 0xE000) {
      out += text[pos++];
      continue;
    }
    appendUtf8(out, code);
    pos += 7;
  }
  text.swap(out);
}

std::string protectEscapes(const char* text) {
  std::string out = text;
  for (std::size_t pos = out.find("_x"); pos != std::string::npos;
       pos = out.find("_x", pos + 1))
    if (escapeAt(out, pos) >= 0) {
      // "_x000D_" becomes "_x005F_x000D_". The step of 6 moves pos to the underscore before the
      // original escape, so that the next search starts past it; otherwise the same escape would
      // be found and protected without end. A closing underscore that opens another escape is
      // still found.
      out.insert(pos + 1, "x005F_");
      pos += 6;
    }
  return out;
}

}  // namespace workbook
}  // namespace ruvo_lists
