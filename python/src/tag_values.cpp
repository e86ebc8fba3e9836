/*
 * Converts between Python values and a tag's three texts, and checks counts before they are
 * narrowed to int. Reading and writing are separate steps: tagTextsFrom gathers all the texts into
 * a TagTexts, and assignTexts then stores them, so a bad value raises before a tag is touched.
 * tagRecord goes the other way, from a tag to a tuple.
 */
#include "tag_values.h"

#include <climits>
#include <cstring>
#include <string>

#include "tag_ref.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

std::string where(long long index) {
  return index >= 0 ? "tag " + std::to_string(index) : std::string("a tag");
}
}  // namespace

TagTexts tagTextsFrom(py::handle value, long long index) {
  if (py::isinstance<TagRef>(value)) {
    OvTag& tag = value.cast<TagRef&>().tag();
    // The texts are copied into strings, so the result stays valid when the source tag is changed
    // afterwards.
    return {tag.GetModelName(), tag.GetDCSName(), tag.GetUnits()};
  }
  // Other sequences are refused on purpose: the str "abc" also has three items and would otherwise
  // pass as three texts. The PySequence_Fast macros below also rely on this check.
  if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr()))
    throw py::type_error(where(index) +
                         " must be a Tag or a (model_name, dcs_name, units) "
                         "tuple, not " +
                         std::string(Py_TYPE(value.ptr())->tp_name));
  const Py_ssize_t size = PySequence_Fast_GET_SIZE(value.ptr());
  if (size != 3)
    throw py::value_error(where(index) +
                          " must have 3 texts (model_name, dcs_name, units), "
                          "not " +
                          std::to_string(size));
  PyObject** items = PySequence_Fast_ITEMS(value.ptr());
  std::string texts[3];
  for (int k = 0; k < 3; ++k)
    texts[k] = textFromPython(items[k], TextSite{kTextFields[k], index});
  return {std::move(texts[0]), std::move(texts[1]), std::move(texts[2])};
}

void assignTexts(OvTag& tag, const TagTexts& texts) {
  tag.SetModelName(texts.modelName.c_str());
  tag.SetDCSName(texts.dcsName.c_str());
  tag.SetUnits(texts.units.c_str());
}

int checkedCount(long long count) {
  if (count < 0)
    throw py::value_error("a tag count cannot be negative, got " +
                          std::to_string(count));
  // Without this bound the cast below would not keep the value: 2147483648 is one more than a
  // 32-bit int holds.
  if (count > INT_MAX)
    throw py::value_error("a tag array holds at most " +
                          std::to_string(INT_MAX) + " tags, not " +
                          std::to_string(count));
  return static_cast<int>(count);
}

py::tuple tagRecord(const OvTag& tag) {
  PyObject* record = PyTuple_New(3);
  if (!record) throw py::error_already_set();
  // `result` owns the tuple from here on, so it is freed if a textToPython call below throws.
  // PyTuple_SET_ITEM takes over the reference it is given, hence release().
  py::tuple result = py::reinterpret_steal<py::tuple>(record);
  PyTuple_SET_ITEM(record, 0, textToPython(tag.GetModelName()).release().ptr());
  PyTuple_SET_ITEM(record, 1, textToPython(tag.GetDCSName()).release().ptr());
  PyTuple_SET_ITEM(record, 2, textToPython(tag.GetUnits()).release().ptr());
  return result;
}

bool sameTexts(const OvTag& a, const OvTag& b) {
  return std::strcmp(a.GetModelName(), b.GetModelName()) == 0 &&
         std::strcmp(a.GetDCSName(), b.GetDCSName()) == 0 &&
         std::strcmp(a.GetUnits(), b.GetUnits()) == 0;
}

}  // namespace ruvo_python
