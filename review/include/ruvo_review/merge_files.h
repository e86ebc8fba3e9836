// The files of a merge: its inputs read as records that view the file's own
// bytes (an archive) or the tags read from it (a list), the merged tags
// written in the form of OURS, and the list of conflicts for a script or a
// spreadsheet.
#ifndef RUVO_REVIEW_MERGE_FILES_H
#define RUVO_REVIEW_MERGE_FILES_H

#include <iosfwd>
#include <memory>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_lists/workbook.h"
#include "ruvo_review/record_merge.h"

namespace ruvo_review {

// One input of a merge. `records` view `bytes` (an archive's) or `tags` (a
// list's): the input must stay where it is while they are used. A list
// read with its rows has `rows` instead, and no records.
struct MergeInput {
  std::string name;  // as messages name the file
  std::string bytes;
  OvTagArray tags;
  std::shared_ptr<const ruvo_lists::ListRows> rows;
  bool list = false;
  // What a list's bytes were: a workbook's kind, kNone for text.
  ruvo_lists::WorkbookKind workbook = ruvo_lists::WorkbookKind::kNone;
  // An .xlsx list's first sheet other than the one read that holds a
  // text, if any: what a workbook written from the rows would drop.
  std::string otherSheet;
  RecordTable records;
};

// Reads `path` ("-": standard input) into `input`, telling an archive from
// a list as readTagSource does and reading a list as it does. An archive's
// texts are viewed in its bytes, not copied into tags, when they are laid
// out as a sound archive stores them; any other archive is loaded (and
// refused) as loadTagArchive loads it. A list is read as its rows with
// `withRows` (every cell kept, see ListRows), else as its tags. Throws
// DataError.
void readMergeInput(const std::string& path,
                    const ruvo_lists::ListReading& reading, MergeInput& input,
                    bool withRows = false);

// Reads BASE, OURS and THEIRS (at most one of them "-") into `inputs` as
// readMergeInput does, the three at once on three threads (OURS first,
// alone, when it is standard input or a pipe); lists with their rows
// unless OURS is an archive. Throws what readMergeInput throws, the
// failure of the first of them in that order when more fail.
void readMergeInputs(const std::string& base, const std::string& ours,
                     const std::string& theirs,
                     const ruvo_lists::ListReading& reading,
                     MergeInput (&inputs)[3]);

// The merged tags as an array (for a list, or a caller's own use).
OvTagArray mergedTags(const RecordMerge& merge, const MergeInput& base,
                      const MergeInput& ours, const MergeInput& theirs);

// Stores the merged tags at `path` as an archive, byte for byte what
// storeTagArchive stores for mergedTags(...), without building the array.
// Throws DataError.
void storeMergedArchive(const std::string& path, const RecordMerge& merge,
                        const MergeInput& base, const MergeInput& ours,
                        const MergeInput& theirs);

// The conflicts as CSV (a header "kind,key,ours,theirs", then a row each,
// texts as they are) or as JSON ({"version": 1, "conflicts": [{"kind",
// "key", "ours", "theirs", "line"}, ...]}), UTF-8.
void writeConflictsCsv(std::ostream& out, const RecordMerge& merge);
void writeConflictsJson(std::ostream& out, const RecordMerge& merge);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_MERGE_FILES_H
