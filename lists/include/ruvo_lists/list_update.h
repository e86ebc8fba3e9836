// Writing an archive's tags back into a list they were imported from, so
// that everything else the list holds stays as it was.
#ifndef RUVO_LISTS_LIST_UPDATE_H
#define RUVO_LISTS_LIST_UPDATE_H

#include <cstddef>
#include <iosfwd>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/list_rows.h"

namespace ruvo_lists {

// What an update did to the list's rows that hold tags.
struct ListUpdate {
  std::size_t changed = 0;  // a text of its tag written anew
  std::size_t went = 0;     // its tag is not in the archive: left out
  std::size_t came = 0;     // added for a tag the list did not hold
  std::size_t kept = 0;     // as it was
};

// Writes `rows` to `out` with the texts of `tags` (from the archive named
// `archive`; a text written anew must be UTF-8, see makeListable). A row
// holding a tag is matched to the tags by the text of field `keyField` (0 the
// model name, 1 the DCS name; the rows of a key that repeats matched to that
// key's tags in order); a matched row gets its tag's texts in the list's tag
// columns, written anew only where they differ; a row no tag matches is left
// out; each tag no row matched gets a row at the end, its other cells empty.
// Every other row and cell stays as it was (see ListRowsWriter). Throws
// DataError, before anything is written, when a text has no column to go to: a
// field --columns gives as
// "-" whose text is not the tag's default, or two fields that share a
// column and differ; or when a text written anew is not UTF-8.
ListUpdate updateList(const ListRows& rows, OvTagArray& tags,
                      std::size_t keyField, const std::string& archive,
                      std::ostream& out);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_LIST_UPDATE_H
