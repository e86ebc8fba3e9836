// export --into: an archive's tags written into the list they were
// imported from, everything else the list holds kept.
#ifndef RUVO_TAGTOOL_EXPORT_INTO_H
#define RUVO_TAGTOOL_EXPORT_INTO_H

#include <string>

#include "arguments.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_lists/text_encoding.h"

namespace tagtool {

// The options export takes for --into: the list and its key.
extern const OptionSpec kInto;
extern const OptionSpec kIntoKey;

// Writes the tags of `archive` (texts in `archiveEncoding`) into the list
// `--into` names, read with `reading`, as `output`; prints what changed.
// OUT may be the list itself: it is read whole before anything is written.
// Throws UsageError and DataError.
void exportInto(const Arguments& args, const std::string& archive,
                const std::string& output,
                const ruvo_lists::ListReading& reading,
                ruvo_lists::Encoding archiveEncoding);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_EXPORT_INTO_H
