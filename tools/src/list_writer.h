// Writing tags as a list that spreadsheets open and import reads back.
#ifndef RUVO_TAGTOOL_LIST_WRITER_H
#define RUVO_TAGTOOL_LIST_WRITER_H

#include <iosfwd>
#include <string>

#include "OvTagArray.h"
#include "tag_list.h"

namespace tagtool {

// Throws DataError, naming `name` and the tag's index, when a text of
// `tags` is not UTF-8: a list written with it could not be read back.
void checkListable(const std::string& name, OvTagArray& tags);

// Writes `tags` to `out` in `format`: a UTF-8 byte-order mark first when
// `bom` is set, then the header row "Model name", "DCS name", "Units", then
// a row a tag, each row ended by LF. A field is quoted, its quotes doubled,
// when it holds the separator, a quote, CR or LF; the model name is also
// quoted when the tag's three texts are empty, which would else read as a
// blank row.
void writeTagList(std::ostream& out, OvTagArray& tags, ListFormat format,
                  bool bom);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_LIST_WRITER_H
