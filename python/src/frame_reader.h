// Records and frame columns read straight from an archive file, with no tag
// array in between: each text becomes its str as the file streams by, so a
// load holds the result and one chunk of the file, never the array beside
// them.
#ifndef RUVO_PYTHON_FRAME_READER_H
#define RUVO_PYTHON_FRAME_READER_H

#include <pybind11/pybind11.h>

namespace ruvo_python {

// _read_records_file(file, bytes_left) -> (records, bytes read, bytes used)
// and _read_frame_file(file, bytes_left) -> (columns, bytes read, bytes
// used), where columns is a (3, N) numpy array of str objects, one row per
// field. Both read the binary file object `file` through its read() a chunk
// at a time with the GIL held (they make Python objects throughout); they
// check the archive as a load does and raise the same ArchiveError (message
// and offset), what read() raised, or MemoryError.
void bindFrameReader(pybind11::module_& module);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_FRAME_READER_H
