// The characters a reader cannot see for what they are, which reports and
// the escaped dump show as escapes.
#ifndef RUVO_LISTS_INVISIBLE_CHARACTERS_H
#define RUVO_LISTS_INVISIBLE_CHARACTERS_H

namespace ruvo_lists {

// Whether `c` is a C1 control (U+0080 to U+009F), a Unicode format
// character (category Cf, Unicode 15: the bidi controls that reorder what
// follows, zero-width spaces and joiners, the byte-order mark, the soft
// hyphen, tags) or the line or paragraph separator.
bool invisibleCodePoint(char32_t c);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_INVISIBLE_CHARACTERS_H
