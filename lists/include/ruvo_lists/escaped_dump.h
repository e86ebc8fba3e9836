// The escaped dump: the dump's lines (OvTag::print's "Name:<TAB>model<TAB>
// DCS Name:<TAB>dcs<TAB>Units:<TAB>units") after a first line
// kEscapedDumpHeading, with every text escaped so that each tag stays one
// line whatever its texts hold. It is what git shows of an archive (the
// tool's "dump --textconv"), and what import reads back.
//
// The escapes: "\\" for a backslash, "\t" a tab, "\n" a line feed, "\r" a
// carriage return, "\xHH" (two hex digits) any other byte below 0x20, 0x7F,
// and each byte that is no part of valid UTF-8 (a single-byte code page's
// text); "\u202E" (four hex digits) or "\U000E0001" (eight) for a character
// that a reader cannot see for what it is (invisibleCodePoint). Other valid
// UTF-8 stands for itself, so the dump is always UTF-8, and reads back byte
// for byte.
#ifndef RUVO_LISTS_ESCAPED_DUMP_H
#define RUVO_LISTS_ESCAPED_DUMP_H

#include <cstddef>
#include <string>

namespace ruvo_lists {

// The first line of an escaped dump, without its line end.
extern const char kEscapedDumpHeading[];

// Appends the `size` bytes at `text` to `out`, escaped.
void appendEscaped(std::string& out, const char* text, std::size_t size);

// Undoes appendEscaped on the `size` bytes at `text`, in place (the result
// is never longer). Returns the new size, or, for a backslash that starts
// no escape (or one of NUL, which no text holds, a surrogate or a code
// point past U+10FFFF), std::string::npos with
// `fault` the offset of that backslash.
std::size_t unescapeInPlace(char* text, std::size_t size, std::size_t& fault);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_ESCAPED_DUMP_H
