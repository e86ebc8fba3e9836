// Tag arrays to and from archive bytes, for the module's load, loads, save
// and dumps and for pickling.
#ifndef RUVO_PYTHON_ARCHIVES_H
#define RUVO_PYTHON_ARCHIVES_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "OvTagArray.h"

namespace ruvo_python {

// The archive bytes of `tags`. Throws ValueError, storing nothing, when a
// text is longer than a loader reads back, naming the tag and the field.
pybind11::bytes dumpArchive(OvTagArray& tags);

// Raises ruvo_tag.ArchiveError for a load refused with `message` at byte
// `offset`; one refused at byte 0 also names read_list(), which reads lists.
// Needs bindArchives to have run.
[[noreturn]] void raiseLoadRefusal(const std::string& message,
                                   std::uint64_t offset);

// The tag array that the bytes-like `data` begins with, and how many bytes
// it took; the GIL is released while the bytes are read. Throws
// ruvo_tag.ArchiveError for a damaged or refused archive, TypeError when
// `data` is not bytes-like.
std::pair<OvTagArray, std::size_t> loadArchive(pybind11::handle data);

}  // namespace ruvo_python

// (TagArray, bytes read, bytes used) from the binary file object `file`,
// streamed through its read() with the GIL released between the calls (see
// FileReadBuf). Raises what read() raised, TypeError when it gives no
// bytes, ruvo_tag.ArchiveError for a damaged or refused archive.
pybind11::tuple loadFile(pybind11::handle file);

#endif  // RUVO_PYTHON_ARCHIVES_H
