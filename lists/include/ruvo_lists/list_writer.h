// Writing tags as a list that spreadsheets open and import reads back.
#ifndef RUVO_LISTS_LIST_WRITER_H
#define RUVO_LISTS_LIST_WRITER_H

#include <iosfwd>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

// Makes every text of `tags` (from the archive named `name`) UTF-8, as a
// list holds them: texts in `from` are converted; UTF-8 ones are checked.
// Throws DataError naming the tag's index and text when one is not valid
// in `from`: a list written with it could not be read back.
void makeListable(const std::string& name, OvTagArray& tags, Encoding from);

// Writes `tags` to `out` in `format`: a UTF-8 byte-order mark first when
// `bom` is set, then the header row "Model name", "DCS name", "Units", then
// a row a tag, each row ended by LF. A field is quoted, its quotes doubled,
// when it holds the separator, a quote, CR or LF; the model name is also
// quoted when the tag's three texts are empty, which would else read as a
// blank row.
void writeTagList(std::ostream& out, OvTagArray& tags, ListFormat format,
                  bool bom);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_LIST_WRITER_H
