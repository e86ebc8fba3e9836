// How reports show a tag's text so that every byte of it can be seen.
#ifndef RUVO_REVIEW_SHOWN_TEXT_H
#define RUVO_REVIEW_SHOWN_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvo_review {

// `text` in double quotes, on one line: quotes, backslashes, control
// characters and bytes that are not UTF-8 escaped as in C ("\t", "\x9C"),
// invisible characters as "\u202E" (see invisible()), other characters as
// they are.
std::string quoted(std::string_view text);

// A file's name on one line, unquoted: control characters and invisible
// characters escaped as quoted() escapes them, all else (a Windows path's
// backslashes too) as it is.
std::string shownName(std::string_view name);

// `text` as a JSON string: quotes, backslashes and control characters
// escaped, each byte that is not UTF-8 as U+FFFD; with `invisibleEscaped`,
// invisible characters (see invisible()) as \u escapes too, which a JSON
// reader reads as the same text.
std::string jsonQuoted(std::string_view text, bool invisibleEscaped);

// The length of the valid UTF-8 character at `text[at]`, or 0 when the
// byte there starts none.
std::size_t utf8CharLength(std::string_view text, std::size_t at);

// The code point of the valid UTF-8 character of `length` bytes (from
// utf8CharLength) at `text[at]`.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t length);

// Whether a reader cannot see `c` for what it is: a C1 control, a Unicode
// format character (category Cf: the bidi controls that reorder what
// follows, zero-width spaces and joiners, the byte-order mark, soft
// hyphen, tags) or the line and paragraph separators.
bool invisible(char32_t c);

// `c` as a C escape: "\u202E", or "\U000E0001" beyond U+FFFF.
std::string escapeOf(char32_t c);

// `c` as Unicode names it: "U+202E".
std::string codePointName(char32_t c);

// The first invisible character of `text` (valid UTF-8 only), or 0; C1
// controls left out unless `c1`.
char32_t firstInvisible(std::string_view text, bool c1 = true);

// Whether `byte` is an ASCII control that a cell shows as nothing: all
// but the tab and the line breaks, which a spreadsheet's cell shows.
bool hiddenControl(unsigned char byte);

// `text` with each invisible character and hidden control as its escape
// ("\u202E", "\x1B"), for a report read by eye whose format has no escapes
// of its own (the spreadsheet CSV).
std::string withInvisibleEscaped(std::string_view text);

// "3 tags", "1 tag".
std::string plural(std::size_t count, const char* one, const char* many);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_SHOWN_TEXT_H
