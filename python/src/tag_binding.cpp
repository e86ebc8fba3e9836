// The Python class `Tag`.
#include <sstream>
#include <string>

#include "bindings.h"
#include "tag_ref.h"
#include "tag_values.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

using Getter = const char* (OvTag::*)() const;
using Setter = void (OvTag::*)(const char*);

// Each access calls self.tag() afresh, so a view reads and writes what its block holds at that
// moment. The lambdas keep the bare `field` pointer, not a copy of its characters, so it must
// outlive the class; the callers pass string literals.
void defineText(py::class_<TagRef>& cls, const char* field, Getter get,
                Setter set, const char* doc) {
  cls.def_property(
      field, [get](TagRef& self) { return textToPython((self.tag().*get)()); },
      [field, set](TagRef& self, const py::object& text) {
        // Conversion comes before the setter, so a rejected value throws and leaves the tag as it
        // was. The named string also keeps the bytes alive while the setter reads c_str().
        const std::string bytes =
            textFromPython(text, TextSite{field, self.site()});
        (self.tag().*set)(bytes.c_str());
      },
      doc);
}

// Python's own repr quotes each text, so quotes and newlines inside a name come out escaped.
std::string reprOf(TagRef& self) {
  OvTag& tag = self.tag();
  return "Tag(model_name=" +
         py::repr(textToPython(tag.GetModelName())).cast<std::string>() +
         ", dcs_name=" +
         py::repr(textToPython(tag.GetDCSName())).cast<std::string>() +
         ", units=" +
         py::repr(textToPython(tag.GetUnits())).cast<std::string>() + ")";
}

TagRef newTag(const py::object& model, const py::object& dcs,
              const py::object& units) {
  // A braced list is evaluated left to right, so when the model and the units are both bad the
  // error names model_name. All three texts are checked before a tag exists.
  TagTexts texts{textFromPython(model, {"model_name", -1}),
                 textFromPython(dcs, {"dcs_name", -1}),
                 textFromPython(units, {"units", -1})};
  TagRef ref;
  assignTexts(ref.tag(), texts);
  return ref;
}

}  // namespace

void bindTag(py::module_& module) {
  py::class_<TagRef> cls(
      module, "Tag",
      R"doc(One variable named three ways: its name in a model, its name in the DCS
(distributed control system) and its units.

A Tag made here holds its own texts. A Tag taken from an array
(``tags[i]``) is a view of that tag in the array's block: changing it
changes the array and every array that shares the block, and it keeps the
block alive after the array is gone.

>>> t = Tag("feed.flow", "FIC-1001.PV", "m3/h")
>>> t.units
'm3/h'
>>> Tag()
Tag(model_name='', dcs_name='Unknown', units='Unknown')
)doc");
  // The parameters are plain objects, so Tag(5) gets past pybind11's argument matching and fails
  // in textFromPython, whose TypeError names the field.
  cls.def(py::init(&newTag), py::arg("model_name") = py::str(""),
          py::arg("dcs_name") = py::str("Unknown"),
          py::arg("units") = py::str("Unknown"),
          "A tag with these texts (``str``; no NUL characters).");
  defineText(cls, "model_name", &OvTag::GetModelName, &OvTag::SetModelName,
             "The variable's name in the model (``str``).");
  defineText(cls, "dcs_name", &OvTag::GetDCSName, &OvTag::SetDCSName,
             "The variable's name in the DCS (``str``).");
  defineText(cls, "units", &OvTag::GetUnits, &OvTag::SetUnits,
             "The variable's units (``str``).");
  cls.def(
      "dump",
      [](TagRef& self) {
        std::ostringstream line;
        self.tag().print(line, 10);
        return textToPython(line.str().c_str(), line.str().size());
      },
      "The tag's dump line: "
      "``'Name:\\t<model_name>\\tDCS "
      "Name:\\t<dcs_name>\\tUnits:\\t<units>\\n'``.");
  cls.def(
      "to_tuple", [](TagRef& self) { return tagRecord(self.tag()); },
      "``(model_name, dcs_name, units)``.");
  cls.def(
      "__eq__",
      [](TagRef& self, const py::object& other) -> py::object {
        // NotImplemented lets Python try the other operand and then fall back to identity, so
        // Tag() == 3 is False rather than an error.
        if (!py::isinstance<TagRef>(other))
          return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(sameTexts(self.tag(), other.cast<TagRef&>().tag()));
      },
      py::is_operator());
  cls.attr("__hash__") = py::none();  // tags change: unhashable, like list
  cls.def("__repr__", &reprOf);
  // A copy of a tag is a tag of its own with the same texts, view or not.
  const auto detached = [](TagRef& self) {
    // Copying the TagRef itself would only take another share of the same block. A default one has
    // its own block, and the assignment fills its single tag.
    TagRef copy;
    copy.tag() = self.tag();
    return copy;
  };
  cls.def("__copy__", detached);
  cls.def(
      "__deepcopy__",
      [detached](TagRef& self, const py::object& /*memo*/) {
        return detached(self);
      },
      py::arg("memo"));
  cls.def(py::pickle([](TagRef& self) { return tagRecord(self.tag()); },
                     [](py::tuple state) {
                       // Checked before indexing, since a fourth item would otherwise be silently
                       // dropped. Rebuilding through newTag repeats the text checks and turns a
                       // pickled view into a tag of its own.
                       if (state.size() != 3)
                         throw std::runtime_error(
                             "a pickled Tag holds three texts");
                       return newTag(state[0], state[1], state[2]);
                     }));
}

}  // namespace ruvo_python
