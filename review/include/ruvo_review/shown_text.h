// How reports show a tag's text so that every byte of it can be seen.
#ifndef RUVO_REVIEW_SHOWN_TEXT_H
#define RUVO_REVIEW_SHOWN_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvo_review {

// `text` in double quotes, on one line: quotes, backslashes, control
// characters and bytes that are not UTF-8 escaped as in C ("\t", "\x9C"),
// other characters as they are.
std::string quoted(std::string_view text);

// The length of the valid UTF-8 character at `text[at]`, or 0 when the
// byte there starts none.
std::size_t utf8CharLength(std::string_view text, std::size_t at);

// "3 tags", "1 tag".
std::string plural(std::size_t count, const char* one, const char* many);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_SHOWN_TEXT_H
