// The Python class `TagArray`.
#include <climits>
#include <memory>
#include <sstream>
#include <string>

#include "archives.h"
#include "bindings.h"
#include "mask.h"
#include "records.h"
#include "tag_array_methods.h"
#include "tag_ref.h"
#include "tag_values.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

// Python's rules: an int or an object with __index__, negative counts from
// the end, IndexError past either end (also for ints too large to index).
int checkedIndex(OvTagArray& tags, const py::object& key) {
  if (!PyIndex_Check(key.ptr()))
    throw py::type_error("TagArray indices must be integers or slices, not " +
                         std::string(Py_TYPE(key.ptr())->tp_name));
  Py_ssize_t index = PyNumber_AsSsize_t(key.ptr(), PyExc_IndexError);
  // -1 is both a sound index and the mark of a failed conversion, so a pending Python error is
  // what tells tags[-1] from an int too large to index.
  if (index == -1 && PyErr_Occurred()) throw py::error_already_set();
  const Py_ssize_t count = tags.GetTagCount();
  if (index < 0) index += count;
  if (index < 0 || index >= count)
    throw py::index_error("TagArray index out of range");
  return static_cast<int>(index);
}

// An int, or an integer numpy scalar; a numpy array offers __index__ too,
// but it is a mask.
bool isIndex(const py::object& key) {
  if (PyLong_Check(key.ptr())) return true;
  // Lists, Series and strings have no __index__; the callers go on to read such a key as a mask or
  // refuse it.
  if (!PyIndex_Check(key.ptr())) return false;
  if (!PyObject_CheckBuffer(key.ptr())) return true;
  Py_buffer view;
  if (PyObject_GetBuffer(key.ptr(), &view, PyBUF_RECORDS_RO) != 0) {
    // An object that will not export a buffer still has __index__, so it counts as an int. The
    // error must be cleared, or Python would find it pending after a call that succeeded.
    PyErr_Clear();
    return true;
  }
  // A numpy integer scalar has no dimensions, while numpy.array([1]) has one, so the first is an
  // index and the second is not. ndim is read before the release, after which the view is no
  // longer valid.
  const bool scalar = view.ndim == 0;
  PyBuffer_Release(&view);
  return scalar;
}

// Gathers the items first to learn their count, sizes the array once, then fills it. A bad item
// throws midway and the unique_ptr drops the half-filled array, so the caller gets a whole array
// or an exception.
std::unique_ptr<OvTagArray> fromIterable(const py::object& items) {
  // str and bytes are iterable, so without this test TagArray("abc") would be taken apart into
  // characters and the error would speak of those, not of the argument.
  if (PyUnicode_Check(items.ptr()) || PyBytes_Check(items.ptr()))
    throw py::type_error(
        "TagArray() takes an iterable of Tags or (model_name, dcs_name, "
        "units) tuples, not " +
        std::string(Py_TYPE(items.ptr())->tp_name));
  // A list or tuple comes back as itself, another iterable as a new list, so a generator works
  // too. `all` owns the reference behind the borrowed element pointers below.
  py::object all = py::reinterpret_steal<py::object>(PySequence_Fast(
      items.ptr(),
      "TagArray() takes an iterable of Tags or (model_name, dcs_name, "
      "units) tuples"));
  if (!all) throw py::error_already_set();
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(all.ptr());
  auto tags = std::make_unique<OvTagArray>();
  // SetTagCount puts a new block in place, so the count must be set before the address of the
  // first tag is taken.
  tags->SetTagCount(checkedCount(count));
  PyObject** elements = PySequence_Fast_ITEMS(all.ptr());
  // Without items there is no tag 0 to take the address of; the null is not used, as the loop then
  // runs zero times.
  OvTag* block = count ? &(*tags)[0] : nullptr;
  for (Py_ssize_t i = 0; i < count; ++i)
    assignTexts(block[i], tagTextsFrom(elements[i], i));
  return tags;
}

std::unique_ptr<OvTagArray> sliced(OvTagArray& tags, const py::slice& range) {
  Py_ssize_t start = 0, stop = 0, step = 0, length = 0;
  // compute() fits the bounds to the count as Python does: on 5 tags, [1:10:2] gives start 1 and
  // length 2, so tags 1 and 3. A step of 0 fails, with the Python error already set.
  if (!range.compute(tags.GetTagCount(), &start, &stop, &step, &length))
    throw py::error_already_set();
  auto part = std::make_unique<OvTagArray>();
  part->SetTagCount(static_cast<int>(length));
  // Counting k rather than the position serves negative steps too: [::-1] on 3 tags has start 2
  // and step -1, and reads 2, 1, 0.
  for (Py_ssize_t k = 0; k < length; ++k)
    (*part)[static_cast<int>(k)] = tags[static_cast<int>(start + k * step)];
  return part;
}

// Arrays that share a block have their first tag at the same address. The counts are tested first
// because an empty array has no first tag; so an empty array does not share even with itself.
bool sameBlock(OvTagArray& a, OvTagArray& b) {
  return a.GetTagCount() > 0 && b.GetTagCount() > 0 && &a[0] == &b[0];
}

std::string reprOf(OvTagArray& tags) {
  constexpr int kShown = 6;
  const int count = tags.GetTagCount();
  std::string text = "TagArray([";
  for (int i = 0; i < count && i < kShown; ++i) {
    if (i) text += ", ";
    // Python's own repr quotes the tuple and escapes surrogates, so the cast to UTF-8 works even
    // for texts whose bytes were not UTF-8.
    text += py::repr(tagRecord(tags[i])).cast<std::string>();
  }
  // Six tags print in full; seven print as the first six, the dots and the true count, written as
  // a Python comment.
  if (count > kShown)
    text += ", ...])  # " + std::to_string(count) + " tags";
  else
    text += "])";
  return text;
}

// A table of the first tags for notebooks, its texts escaped, shortened as
// the repr is.
py::str htmlOf(OvTagArray& tags) {
  constexpr int kShown = 10;
  py::object escape = py::module_::import("html").attr("escape");
  const int count = tags.GetTagCount();
  // Pieces joined as str: a text may hold surrogates (bytes not UTF-8).
  py::list parts;
  parts.append(
      "<table><thead><tr><th></th><th>model_name</th><th>dcs_name</th>"
      "<th>units</th></tr></thead><tbody>");
  for (int i = 0; i < count && i < kShown; ++i) {
    parts.append("<tr><th>" + std::to_string(i) + "</th>");
    for (const py::handle& field : tagRecord(tags[i])) {
      parts.append("<td>");
      // Bytes that are not UTF-8 shown as \xe9, as a notebook cannot send
      // a surrogate.
      parts.append(escape(field.attr("encode")("utf-8", "surrogateescape")
                              .attr("decode")("utf-8", "backslashreplace")));
      parts.append("</td>");
    }
    parts.append("</tr>");
  }
  parts.append("</tbody></table><p>TagArray of " + std::to_string(count) +
               (count == 1 ? " tag" : " tags") +
               (count > kShown ? ", " + std::to_string(kShown) + " shown"
                               : std::string()) +
               "</p>");
  return py::str("").attr("join")(parts);
}

// Iterates over the block the array held when iteration began.
struct BlockIterator {
  // A share, not a copy: it keeps the block alive if the array takes a new one during the loop,
  // yet texts set in place meanwhile are seen.
  OvTagArray block;
  int next = 0;
};

}  // namespace

void bindTagArray(py::module_& module) {
  py::class_<BlockIterator>(module, "_TagArrayIterator")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", [](BlockIterator& it) {
        // `next` does not move here, so a spent iterator keeps raising StopIteration, as Python's
        // protocol asks.
        if (it.next >= it.block.GetTagCount()) throw py::stop_iteration();
        return TagRef(it.block, it.next++);
      });

  py::class_<OvTagArray> cls(
      module, "TagArray",
      R"doc(An ordered list of tags whose block of storage is shared between arrays.

``share()`` gives an array that shares this one's block (a change to a tag
through one is seen through the other); ``copy()``, ``copy.copy()`` and
``copy.deepcopy()`` give one with a block of its own, as numpy's and
pandas' copies are. Whatever changes the length (``append``, ``insert``,
``pop``, ``del``, ``sort``, ``set_count()``, loading) gives the array a new
block, built whole, and leaves its sharers the old one.

``tags[i]`` is a view of tag i of the block (see ``Tag``), with Python's
index rules; ``tags[i] = tag_or_tuple`` sets its texts.

>>> tags = TagArray([("feed.flow", "FIC-1001.PV", "m3/h"),
...                  ("column.top.pressure", "PIC-2001.PV", "bar(g)")])
>>> tags[-1].dcs_name
'PIC-2001.PV'
>>> tags.select([True, False]).to_records()
[('feed.flow', 'FIC-1001.PV', 'm3/h')]
)doc");
  cls.def(py::init(&fromIterable), py::arg("tags") = py::tuple(),
          "An array holding copies of ``tags``: Tags or "
          "``(model_name, dcs_name, units)`` tuples of ``str``.");
  cls.def("__len__", &OvTagArray::GetTagCount);
  cls.def(
      "__getitem__",
      [](OvTagArray& self, const py::object& key) -> py::object {
        // Slices are tested first: a slice has no __index__, so it would otherwise be read as a
        // mask.
        if (PySlice_Check(key.ptr()))
          return py::cast(sliced(self, py::reinterpret_borrow<py::slice>(key)));
        if (isIndex(key))
          return py::cast(TagRef(self, checkedIndex(self, key)));
        OvMathLA::vector<int> bits = booleanIndexFrom(key, self.GetTagCount());
        // The mask constructor takes an empty mask to mean all tags (see select), but here the
        // mask must be as long as the array, so an empty one only meets an empty array.
        return py::cast(OvTagArray(self, bits));
      },
      py::arg("index"),
      "``tags[i]``: a view of tag i; ``tags[a:b:c]``: a new array with "
      "copies of those tags; ``tags[mask]``, for a mask of exactly "
      "``len(tags)`` bools (a list, a numpy array, a pandas Series aligned "
      "by its labels): a new array with copies of the tags where it is "
      "true (``IndexError`` for another length).");
  cls.def(
      "__setitem__",
      [](OvTagArray& self, const py::object& key, const py::object& value) {
        if (PySlice_Check(key.ptr())) return assignSlice(self, key, value);
        if (!isIndex(key))
          throw py::type_error(
              "TagArray assignment takes an int index or a slice, not " +
              std::string(Py_TYPE(key.ptr())->tp_name) +
              "; to set texts of the tags a mask or positions choose, use "
              "set_texts(where, units=...)");
        // The index is checked before the value is read, so a wrong index is reported first. The
        // texts are converted before assignTexts() runs, so a bad value leaves the tag as it was.
        const int at = checkedIndex(self, key);
        assignTexts(self[at], tagTextsFrom(value, at));
      },
      py::arg("index"), py::arg("tag"),
      "Sets the texts of tag ``index`` from a Tag or a tuple; every view of "
      "that tag sees them. ``tags[a:b] = items`` replaces those tags as a "
      "list's slice assignment does: in place when as many are given, else "
      "in a new block.");
  cls.def(
      "__iter__",
      [](OvTagArray& self) {
        return BlockIterator{OvTagArray(self), 0};
      },
      "Views of the tags, in order.");
  cls.def(
      "__eq__",
      [](OvTagArray& self, const py::object& other) -> py::object {
        // NotImplemented lets Python try the other operand and then fall back to identity, so
        // comparing with a list gives False instead of raising.
        if (!py::isinstance<OvTagArray>(other))
          return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        OvTagArray& that = other.cast<OvTagArray&>();
        const int count = self.GetTagCount();
        if (count != that.GetTagCount()) return py::bool_(false);
        for (int i = 0; i < count; ++i)
          if (!sameTexts(self[i], that[i])) return py::bool_(false);
        return py::bool_(true);
      },
      py::is_operator());
  // Equality goes by texts that can change, so a hash could not stay in step with it; None makes
  // hash(tags) raise TypeError.
  cls.attr("__hash__") = py::none();
  cls.def("__repr__", &reprOf);
  cls.def("_repr_html_", &htmlOf);

  cls.def(
      "share", [](OvTagArray& self) { return OvTagArray(self); },
      "An array that shares this one's block.");
  // As numpy's and pandas' copies: copy.copy() is no share.
  cls.def("__copy__", [](OvTagArray& self) { return OvTagArray(self, true); });
  cls.def(
      "copy", [](OvTagArray& self) { return OvTagArray(self, true); },
      "An array with a block of its own holding copies of the tags.");
  // The memo is not consulted for the block: two sharers inside one deep-copied object come out
  // with separate blocks.
  cls.def(
      "__deepcopy__",
      [](OvTagArray& self, const py::object& /*memo*/) {
        return OvTagArray(self, true);
      },
      py::arg("memo"));
  cls.def(
      "shares_with",
      [](OvTagArray& self, const py::object& other) {
        if (!py::isinstance<OvTagArray>(other))
          throw py::type_error("shares_with() takes a TagArray, not " +
                               std::string(Py_TYPE(other.ptr())->tp_name));
        return sameBlock(self, other.cast<OvTagArray&>());
      },
      py::arg("other"),
      "Whether both arrays hold the same block of tags (an array "
      "without tags holds none).");

  cls.def(
      "select",
      [](OvTagArray& self, const py::object& mask) {
        OvMathLA::vector<int> bits = maskFrom(mask, self.GetTagCount());
        return OvTagArray(self, bits);
      },
      py::arg("mask"),
      R"doc(A new array (a block of its own) with copies of the tags that ``mask``
selects, in order: tag j when ``mask[j]`` is non-zero or true.

``mask`` is a sequence of ints or bools, a one-dimensional numpy array (or
other buffer) of integers or bools of any width, or a pandas Series of
those. The C++ library's rules hold: only tags below both ``len(mask)`` and
``len(self)`` can be selected (a shorter mask leaves the tags past its end
out, a longer one's extra entries select nothing), and an empty mask
selects every tag. A Series is first aligned by its labels, as pandas
aligns a boolean indexer, so that a mask made from a sorted or filtered
frame still picks the right tags; its labels must be exactly the positions
``0 .. len(self) - 1`` (``IndexError`` otherwise). A set or dict has no
order and raises ``TypeError``, as do floats and strings. ``tags[mask]`` is
the strict form: bools only, exactly one for each tag.
)doc");
  cls.def(
      "set_count",
      [](OvTagArray& self, const py::object& count) {
        // A bool has __index__, so it needs a test of its own, or set_count(True) would quietly
        // ask for one tag.
        if (!PyIndex_Check(count.ptr()) || PyBool_Check(count.ptr()))
          throw py::type_error("set_count() takes an int count, not " +
                               std::string(Py_TYPE(count.ptr())->tp_name));
        int overflow = 0;
        py::object number =
            py::reinterpret_steal<py::object>(PyNumber_Index(count.ptr()));
        if (!number) throw py::error_already_set();
        const long long n =
            PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
        // An int too large also gives -1, but with `overflow` set and no error pending, so it
        // passes here and is dealt with next.
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        // Overflow becomes a value of the same sign, so 2**70 arrives as LLONG_MAX and is judged
        // by checkedCount() like other counts.
        self.SetTagCount(checkedCount(overflow < 0   ? -1
                                      : overflow > 0 ? LLONG_MAX
                                                     : n));
      },
      py::arg("count"),
      "Replaces the tags with ``count`` default tags in a new block, as "
      "C++'s SetTagCount does; arrays and views that shared the old block "
      "keep it. To add tags use append(), extend() or insert().");
  defineListHabits(cls);
  defineChoosing(cls);

  cls.def_property_readonly("longest_model_name",
                            &OvTagArray::GetMaxModelTagLength,
                            "Byte length (UTF-8) of the longest model name; "
                            "0 without tags.");
  cls.def_property_readonly("longest_dcs_name", &OvTagArray::GetMaxDCSTagLength,
                            "Byte length (UTF-8) of the longest DCS name; "
                            "0 without tags.");
  cls.def_property_readonly("longest_units", &OvTagArray::GetMaxUnitsLength,
                            "Byte length (UTF-8) of the longest units; 0 "
                            "without tags.");
  cls.def(
      "dump",
      [](OvTagArray& self) {
        std::ostringstream text;
        self.print(text, 10);
        const std::string all = text.str();
        // Goes through textToPython() because pybind11's own conversion of a std::string raises on
        // bytes that are not UTF-8.
        return textToPython(all.data(), all.size());
      },
      "The text dump: one ``Tag.dump()`` line per tag.");
  cls.def("to_records", &toRecords,
          "A list of ``(model_name, dcs_name, units)`` tuples.");
  cls.def("to_dataframe", &toDataFrame,
          "A pandas DataFrame with the columns ``model_name``, ``dcs_name`` "
          "and ``units``, of object dtype holding ``str`` (also without "
          "tags); ImportError without pandas.");
  cls.def_static("from_dataframe", &fromDataFrame, py::arg("frame"),
                 "An array from the columns ``model_name``, ``dcs_name`` and "
                 "``units`` of a pandas DataFrame, row by row; other columns "
                 "and the index are ignored, each of the three must appear "
                 "once.");
  // The state is one bytes object for one array. Each array is rebuilt from its own bytes, so
  // arrays that shared a block before pickling do not share one afterwards.
  cls.def(py::pickle([](OvTagArray& self) { return dumpArchive(self); },
                     [](py::bytes state) { return loadArchive(state).first; }));
}

}  // namespace ruvo_python
