// ruvo_tag._ruvo_tag: the compiled half of the ruvo_tag package.
#include "bindings.h"
#include "frame_reader.h"

namespace py = pybind11;

PYBIND11_MODULE(_ruvo_tag, module) {
  module.doc() = "Tags and tag arrays of the ruvo_Tag library.";
  module.attr("__version__") = RUVO_TAG_VERSION;
  // Classes take their module's name from a __module__ attribute when the
  // scope has one: they are ruvo_tag.Tag and ruvo_tag.TagArray, as users
  // import them, rather than ruvo_tag._ruvo_tag.Tag.
  module.attr("__module__") = "ruvo_tag";
  ruvo_python::bindTag(module);
  ruvo_python::bindTagArray(module);
  py::delattr(module, "__module__");
  ruvo_python::bindArchives(module);
  ruvo_python::bindLists(module);
  ruvo_python::bindReview(module);
  ruvo_python::bindFrameReader(module);
}
