// Three-way merges of lists row by row: every column of OURS, matched in
// BASE and THEIRS by its header name, merged by key as tags are merged,
// and written back in OURS' own form (header, columns, separator, quoting,
// encoding, byte-order mark, line ends; rows that did not change byte for
// byte).
#ifndef RUVO_REVIEW_ROW_MERGE_H
#define RUVO_REVIEW_ROW_MERGE_H

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "ruvo_review/diff.h"
#include "ruvo_review/merge_files.h"
#include "ruvo_review/record_merge.h"

namespace ruvo_review {

// A merge of rows, and what its records view.
struct RowMerge {
  // A record a row holding a tag, a field each of OURS' `columns` that
  // BASE or THEIRS has too (the others are OURS' own, left as they are).
  RecordTable base, ours, theirs;
  std::vector<std::size_t> columns;
  std::vector<std::size_t> oursRows;  // OURS' row of each of its records
  // Texts that unquoting changed, of BASE, OURS and THEIRS, which the
  // tables view.
  std::array<std::deque<std::string>, 3> owned;
  RecordMerge merge;
  // By merged record: THEIRS' row is BASE's byte for byte, so the record
  // is OURS' as it stands (empty where that was not looked at).
  std::vector<std::uint8_t> theirsAsBase;
};

// Merges the rows of OURS (a list read with its rows, see readMergeInput)
// with BASE and THEIRS (lists read so, or archives, whose texts fill OURS'
// three tag columns), tags matched by `key`. Every column of BASE and
// THEIRS that holds a text must be one of OURS' (by header name, any case;
// by position in a list without a header), or the merge would drop it, and
// a column that BASE fills must be THEIRS' too, or the merge would empty
// it: throws DataError naming the column, as it does when OURS lacks the
// key's column. A column that BASE or THEIRS alone lacks is empty there;
// one that both lack is OURS' own, left as it is.
RowMerge mergeRows(const MergeInput& base, const MergeInput& ours,
                   const MergeInput& theirs, Key key, Favor favor);

// Writes OURS' rows with the merge: each merged row where OURS has it (as
// it was when the merge left it so, else with only its changed cells
// written anew), rows OURS lacks where the merge puts them, OURS' rows
// that hold no tag (above the header, the header, blank ones) where they
// stood. Throws DataError (see ListRowsWriter::finish).
void writeMergedRows(std::ostream& out, const RowMerge& rows,
                     const MergeInput& ours);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_ROW_MERGE_H
