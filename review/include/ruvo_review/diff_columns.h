// The columns of two lists that a diff compares: the tag's three, and with
// --all-columns every other column the two headers share by name.
#ifndef RUVO_REVIEW_DIFF_COLUMNS_H
#define RUVO_REVIEW_DIFF_COLUMNS_H

#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"

namespace ruvo_review {

// Sets diff.columns: how many of the columns the headers of `before` and
// `after` name the diff compared (the tag's), when that is not all.
void countColumns(DiffResult& diff, const ruvo_lists::TagSource& before,
                  const ruvo_lists::TagSource& after);

// Compares, for each pair of tags the diff matched, every column that the
// lists `before` and `after` (the same files, read as rows) both name and
// that holds no tag text: each cell that differs is a change of kind
// kChanged whose column is the column's name (NEW's header), after the
// tag's own changes; the summary counts such a tag as changed. Sets
// diff.columns. Lists without a header name their columns "column N".
// `newTags`: the tags of `after`, which give a change its key.
void compareAllColumns(DiffResult& diff, const ruvo_lists::ListRows& before,
                       const ruvo_lists::ListRows& after, OvTagArray& newTags);

// The sentence reports give for `columns` ("3 of 17 columns compared; 14
// not ..."), or "" when total is 0.
std::string columnsNote(const ColumnsCompared& columns);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_DIFF_COLUMNS_H
