// TagArray's list habits (append, insert, pop, del, +, sort, ...) and its
// choosing of tags by position (take, set_texts).
//
// A C++ array changes its length only by taking a new block, which the
// arrays and views that shared the old one keep: every edit here that
// changes the length builds the new block whole, then gives it to the
// array, so a failure (a wrong item, no memory) leaves the array as it was.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mask.h"
#include "tag_array_methods.h"
#include "tag_ref.h"
#include "tag_values.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

// One tag of a new block: a tag of an old block, or texts given.
struct Piece {
  // When set, it points into a block that some array must hold until rebuild() has copied from it;
  // when null, `texts` is used instead.
  const OvTag* tag = nullptr;
  TagTexts texts;
};

// Gives `self` a new block of `pieces`, built whole first.
void rebuild(OvTagArray& self, const std::vector<Piece>& pieces) {
  OvTagArray fresh;
  fresh.SetTagCount(checkedCount(static_cast<long long>(pieces.size())));
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    OvTag& tag = fresh[static_cast<int>(k)];
    if (pieces[k].tag)
      tag = *pieces[k].tag;
    else
      assignTexts(tag, pieces[k].texts);
  }
  // The one step that changes `self`: it takes a share of the finished block and lets go of the
  // old one. Pieces that point into the old block must not be read after this unless another array
  // still holds it.
  self = fresh;
}

// Pieces for the tags [from, to) of `block`.
void addTags(std::vector<Piece>& pieces, OvTagArray& block, int from, int to) {
  // Stores addresses, not copies, so the caller must keep `block` held until the pieces are used.
  // An empty range adds nothing, which edits at either end of an array rely on.
  for (int i = from; i < to; ++i) pieces.push_back(Piece{&block[i], {}});
}

// The texts of the items of `items`: a TagArray's tags or an iterable of
// Tags and tuples, all converted before anything changes.
std::vector<Piece> piecesOf(const py::handle& items, OvTagArray& keep) {
  // `keep` belongs to the caller because the pieces outlive this call and, for a TagArray, point
  // into the block it holds. For other iterables the pieces carry texts and `keep` stays as it
  // came.
  std::vector<Piece> pieces;
  if (py::isinstance<OvTagArray>(items)) {
    keep = items.cast<OvTagArray&>();  // holds its block while it is copied
    addTags(pieces, keep, 0, keep.GetTagCount());
    return pieces;
  }
  if (PyUnicode_Check(items.ptr()) || PyBytes_Check(items.ptr()))
    throw py::type_error(
        "a TagArray takes an iterable of Tags or (model_name, dcs_name, "
        "units) tuples, not " +
        std::string(Py_TYPE(items.ptr())->tp_name));
  py::object all = py::reinterpret_steal<py::object>(PySequence_Fast(
      items.ptr(),
      "a TagArray takes an iterable of Tags or (model_name, dcs_name, "
      "units) tuples"));
  if (!all) throw py::error_already_set();
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(all.ptr());
  PyObject** elements = PySequence_Fast_ITEMS(all.ptr());
  pieces.reserve(static_cast<std::size_t>(count));
  for (Py_ssize_t k = 0; k < count; ++k)
    pieces.push_back(Piece{nullptr, tagTextsFrom(elements[k], k)});
  return pieces;
}

// Python's rule for list.insert: negative counts from the end, and a
// position past either end is that end.
int insertionPoint(const py::object& index, int count) {
  if (!PyIndex_Check(index.ptr()))
    throw py::type_error("insert() takes an int position, not " +
                         std::string(Py_TYPE(index.ptr())->tp_name));
  Py_ssize_t at = PyNumber_AsSsize_t(index.ptr(), nullptr);  // clamped
  if (at == -1 && PyErr_Occurred()) throw py::error_already_set();
  // With 5 tags, -2 becomes 3 and -9 becomes 0; the next line brings 9 down to 5, the place after
  // the last tag. The sum cannot overflow, as `at` is negative here.
  if (at < 0) at = std::max<Py_ssize_t>(0, at + count);
  return static_cast<int>(std::min<Py_ssize_t>(at, count));
}

// Unlike insertionPoint(), a position past either end is an error: with 5 tags, 5 and -6 raise
// IndexError. `what` names the operation in the messages, for pop and for deletion.
int itemIndex(const py::object& index, int count, const char* what) {
  if (!PyIndex_Check(index.ptr()))
    throw py::type_error(std::string(what) + " takes an int index, not " +
                         Py_TYPE(index.ptr())->tp_name);
  Py_ssize_t at = PyNumber_AsSsize_t(index.ptr(), PyExc_IndexError);
  if (at == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (at < 0) at += count;
  if (at < 0 || at >= count)
    throw py::index_error(std::string(what) + " index out of range");
  return static_cast<int>(at);
}

// The positions a slice names, in its order.
std::vector<int> slicePositions(const py::handle& range, int count,
                                Py_ssize_t& start, Py_ssize_t& step) {
  Py_ssize_t stop = 0;
  if (PySlice_Unpack(range.ptr(), &start, &stop, &step) != 0)
    throw py::error_already_set();
  // Fits start and stop to the count in place: with 5 tags, [7:9] gives start 5 and no positions.
  // assignSlice() uses that start as the place to insert.
  const Py_ssize_t length = PySlice_AdjustIndices(count, &start, &stop, step);
  std::vector<int> positions;
  for (Py_ssize_t k = 0; k < length; ++k)
    positions.push_back(static_cast<int>(start + k * step));
  return positions;
}

void deleteItems(OvTagArray& self, const py::object& key) {
  const int count = self.GetTagCount();
  // One flag for each tag makes the order of the positions unimportant: on 5 tags, del tags[::-2]
  // flags 4, 2 and 0 and leaves 1 and 3 in order.
  std::vector<char> gone(static_cast<std::size_t>(count), 0);
  if (PySlice_Check(key.ptr())) {
    Py_ssize_t start = 0, step = 0;
    for (int at : slicePositions(key, count, start, step))
      gone[static_cast<std::size_t>(at)] = 1;
  } else {
    gone[static_cast<std::size_t>(itemIndex(key, count, "TagArray deletion"))] =
        1;
  }
  OvTagArray old(self);
  std::vector<Piece> pieces;
  for (int i = 0; i < count; ++i)
    if (!gone[static_cast<std::size_t>(i)])
      pieces.push_back(Piece{&old[i], {}});
  // A slice that names no tag leaves the counts equal, and then the array keeps its block and goes
  // on sharing it.
  if (static_cast<int>(pieces.size()) != count) rebuild(self, pieces);
}

}  // namespace

// Takes one of two paths by size. As many items as positions are written into the present block,
// so sharers see them; another number builds a new block, which sharers do not see, and is allowed
// only for a step of 1.
void assignSlice(OvTagArray& self, const py::object& key,
                 const py::object& value) {
  const int count = self.GetTagCount();
  Py_ssize_t start = 0, step = 0;
  const std::vector<int> positions = slicePositions(key, count, start, step);
  OvTagArray given;
  std::vector<Piece> items = piecesOf(value, given);
  if (items.size() == positions.size()) {
    // The length stays: the tags are set in place, as tags[i] = ... does.
    std::vector<TagTexts> texts;
    // All texts are read before the first is written, since the items may sit in the very block
    // being set: for tags[::-1] = tags on A, B, C, copying tag by tag would leave A, B, A.
    for (const Piece& item : items)
      texts.push_back(item.tag ? TagTexts{item.tag->GetModelName(),
                                          item.tag->GetDCSName(),
                                          item.tag->GetUnits()}
                               : item.texts);
    for (std::size_t k = 0; k < positions.size(); ++k)
      assignTexts(self[positions[k]], texts[k]);
    return;
  }
  // The positions of a stepped slice need not be neighbours, so more or fewer items have no one
  // place to go: tags[::2] on 5 tags takes exactly 3. A step of -1 is refused too, as for a list.
  if (step != 1)
    throw py::value_error(
        "attempt to assign a sequence of size " + std::to_string(items.size()) +
        " to an extended slice of size " + std::to_string(positions.size()));
  OvTagArray old(self);
  std::vector<Piece> pieces;
  const int from = static_cast<int>(start);
  addTags(pieces, old, 0, from);
  pieces.insert(pieces.end(), items.begin(), items.end());
  // The tail begins after the tags named, not at the slice's stop, which may lie before its start:
  // tags[3:1] = [x] names none and puts x before tag 3. On 5 tags, tags[1:3] = [x] leaves 0, x, 3,
  // 4.
  addTags(pieces, old, from + static_cast<int>(positions.size()), count);
  rebuild(self, pieces);
}

namespace {

TagRef popItem(OvTagArray& self, const py::object& index) {
  const int count = self.GetTagCount();
  // Tested apart because the default index of -1 would otherwise be reported as out of range.
  if (count == 0) throw py::index_error("pop from an empty TagArray");
  const int at = itemIndex(index, count, "pop");
  TagRef popped;  // a tag of its own: the array no longer holds it
  // Copied while the array still holds the tag, so the returned Tag does not depend on the old
  // block.
  popped.tag() = self[at];
  OvTagArray old(self);
  std::vector<Piece> pieces;
  addTags(pieces, old, 0, at);
  addTags(pieces, old, at + 1, count);
  rebuild(self, pieces);
  return popped;
}

void sortTags(OvTagArray& self, const py::object& key,
              const py::object& reverse) {
  if (!PyBool_Check(reverse.ptr()) && !PyLong_Check(reverse.ptr()))
    throw py::type_error("sort(): reverse is a bool, not " +
                         std::string(Py_TYPE(reverse.ptr())->tp_name));
  if (!key.is_none() && !PyCallable_Check(key.ptr()))
    throw py::type_error("sort(): key is a function of a Tag, not " +
                         std::string(Py_TYPE(key.ptr())->tp_name));
  OvTagArray old(self);  // what is sorted, whatever the key does to self
  const int count = old.GetTagCount();
  // Each key is computed once, before the sort begins, so a slow key function runs once for each
  // tag and not at each comparison.
  py::list keys;
  for (int i = 0; i < count; ++i) {
    // The key function gets a view of the old block, so texts it sets through that view show in
    // the sorted result, while a new length it gives `self` is overwritten by the rebuild.
    TagRef tag(old, i);
    keys.append(key.is_none() ? py::object(tagRecord(tag.tag()))
                              : key(py::cast(tag)));
  }
  // Python's own sort: stable, with Python's comparisons of the keys.
  py::list order =
      py::module_::import("builtins")
          .attr("sorted")(py::module_::import("builtins").attr("range")(count),
                          py::arg("key") = keys.attr("__getitem__"),
                          py::arg("reverse") = reverse);
  std::vector<Piece> pieces;
  pieces.reserve(static_cast<std::size_t>(count));
  // `order` lists old positions: keys c, a, b give 1, 2, 0, and the tags are copied in that order.
  for (const py::handle& at : order)
    pieces.push_back(Piece{&old[at.cast<int>()], {}});
  rebuild(self, pieces);
}

OvTagArray taken(OvTagArray& self, const py::object& positions) {
  const std::vector<int> at = positionsFrom(positions, self.GetTagCount());
  OvTagArray part;
  // Positions may repeat, so there can be more of them than `self` has tags: [2, 0, 2] gives three
  // tags, the first and last alike.
  part.SetTagCount(checkedCount(static_cast<long long>(at.size())));
  for (std::size_t k = 0; k < at.size(); ++k)
    part[static_cast<int>(k)] = self[at[k]];
  return part;
}

int setTexts(OvTagArray& self, const py::object& where,
             const py::object& modelName, const py::object& dcsName,
             const py::object& units) {
  const py::object* given[3] = {&modelName, &dcsName, &units};
  std::string texts[3];
  bool set[3] = {false, false, false};
  for (int k = 0; k < 3; ++k) {
    if (given[k]->is_none()) continue;
    if (!PyUnicode_Check(given[k]->ptr()))
      throw py::type_error("set_texts(): " + std::string(kTextFields[k]) +
                           " must be a str (or None to leave it), not " +
                           Py_TYPE(given[k]->ptr())->tp_name);
    texts[k] = textFromPython(*given[k], TextSite{kTextFields[k], -1});
    // `set` keeps None apart from a given empty str: the first leaves the text alone, the second
    // replaces it.
    set[k] = true;
  }
  if (!set[0] && !set[1] && !set[2])
    throw py::type_error(
        "set_texts() needs at least one of model_name=, dcs_name=, units=");
  const int count = self.GetTagCount();
  // The choice is made after the texts are converted and before the first write, so a bad text or
  // position raises with no tag changed.
  const std::vector<int> chosen = chosenFrom(where, count);
  std::vector<char> done(static_cast<std::size_t>(count), 0);
  int changed = 0;
  for (int at : chosen) {
    if (done[static_cast<std::size_t>(at)]) continue;
    done[static_cast<std::size_t>(at)] = 1;
    OvTag& tag = self[at];
    const char* now[3] = {tag.GetModelName(), tag.GetDCSName(), tag.GetUnits()};
    bool differs = false;
    // Only given texts are compared. With units="bar" on tags holding "bar" and "degC", the first
    // is skipped and the second written, so the result is 1. If one given text differs, all given
    // ones are written and the tag counts once.
    for (int k = 0; k < 3; ++k) differs |= set[k] && texts[k] != now[k];
    if (!differs) continue;
    if (set[0]) tag.SetModelName(texts[0].c_str());
    if (set[1]) tag.SetDCSName(texts[1].c_str());
    if (set[2]) tag.SetUnits(texts[2].c_str());
    ++changed;
  }
  return changed;
}

}  // namespace

void defineListHabits(py::class_<OvTagArray>& cls) {
  cls.def(
      "append",
      [](OvTagArray& self, const py::object& tag) {
        const int count = self.GetTagCount();
        std::vector<Piece> pieces;
        Piece added{nullptr, tagTextsFrom(tag, count)};
        OvTagArray old(self);
        addTags(pieces, old, 0, count);
        pieces.push_back(std::move(added));
        rebuild(self, pieces);
      },
      py::arg("tag"),
      "Adds a copy of ``tag`` (a Tag or a tuple) at the end, in a new block "
      "(O(n)); arrays and views that shared the old block keep it.");
  cls.def(
      "extend",
      [](OvTagArray& self, const py::object& tags) {
        // Declared before `items`, in the same scope, because the items may point into the block
        // it holds. With it, tags.extend(tags) on 3 tags gives 6.
        OvTagArray given;
        std::vector<Piece> items = piecesOf(tags, given);
        // Taken after the items are read, because reading an iterable can run Python code that
        // changes `self`. The count below comes from this share, so the two agree.
        OvTagArray old(self);
        std::vector<Piece> pieces;
        addTags(pieces, old, 0, old.GetTagCount());
        pieces.insert(pieces.end(), items.begin(), items.end());
        rebuild(self, pieces);
      },
      py::arg("tags"),
      "Adds copies of ``tags`` (a TagArray, or Tags and tuples) at the end, "
      "in a new block (O(n)).");
  cls.def(
      "insert",
      [](OvTagArray& self, const py::object& index, const py::object& tag) {
        const int count = self.GetTagCount();
        const int at = insertionPoint(index, count);
        Piece added{nullptr, tagTextsFrom(tag, at)};
        OvTagArray old(self);
        std::vector<Piece> pieces;
        // For position 1 of 3 tags the new block is tag 0, the new tag, then tags 1 and 2.
        // Position 0 or `count` leaves one of the two ranges empty.
        addTags(pieces, old, 0, at);
        pieces.push_back(std::move(added));
        addTags(pieces, old, at, count);
        rebuild(self, pieces);
      },
      py::arg("index"), py::arg("tag"),
      "Inserts a copy of ``tag`` before position ``index`` (list.insert's "
      "rules), in a new block (O(n)).");
  cls.def("pop", &popItem, py::arg("index") = -1,
          "Removes tag ``index`` (the last by default) and returns it as a "
          "Tag of its own; the rest go to a new block (O(n)). IndexError for "
          "an empty array or an index out of range.");
  cls.def("__delitem__", &deleteItems, py::arg("index"),
          "``del tags[i]``, ``del tags[a:b:c]``: the other tags go to a new "
          "block (O(n)).");
  cls.def("sort", &sortTags, py::kw_only(), py::arg("key") = py::none(),
          py::arg("reverse") = py::bool_(false),
          "Sorts the tags, stably, by ``key(tag)`` (by default their "
          "``(model_name, dcs_name, units)``), into a new block (O(n log n)); "
          "arrays and views that shared the old block keep it.");
  cls.def(
      "__add__",
      [](OvTagArray& self, const py::object& other) -> py::object {
        if (!py::isinstance<OvTagArray>(other))
          return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        OvTagArray& that = other.cast<OvTagArray&>();
        OvTagArray both;
        std::vector<Piece> pieces;
        // Neither operand changes, as the new block goes to `both`; they go on holding their own
        // blocks, so no share is needed here.
        addTags(pieces, self, 0, self.GetTagCount());
        addTags(pieces, that, 0, that.GetTagCount());
        rebuild(both, pieces);
        return py::cast(std::move(both));
      },
      py::is_operator());
  cls.def(
      "__iadd__",
      [](py::object self, const py::object& tags) {
        // Python binds the name left of += to what this returns, so the same array must come back.
        // Going through extend() means += takes other iterables too, where + takes only a
        // TagArray.
        self.attr("extend")(tags);
        return self;
      },
      py::is_operator());
}

void defineChoosing(py::class_<OvTagArray>& cls) {
  cls.def("take", &taken, py::arg("positions"),
          R"doc(A new array (a block of its own) with copies of the tags at
``positions``, in their order, repeats included: a sequence of ints, a
one-dimensional numpy array of integers, or a pandas Series of them (its
values), as ``numpy.flatnonzero`` and ``DataFrame.index`` give them.
Negative positions count from the end; one out of range raises
``IndexError``, bools a ``TypeError`` (a mask is ``tags[mask]``).
)doc");
  cls.def("set_texts", &setTexts, py::arg("where"), py::kw_only(),
          py::arg("model_name") = py::none(), py::arg("dcs_name") = py::none(),
          py::arg("units") = py::none(),
          R"doc(Sets the given texts of the tags that ``where`` chooses, in this
array's block (every array and view sharing it sees them), and returns how
many tags changed. ``where`` is a boolean mask of one entry for each tag
(a list, a numpy array, a pandas Series aligned by its labels, as in
``tags[mask]``), a slice, an int, or positions (as ``take`` takes them).
A text left None is kept. What pandas writes as
``df.loc[df["units"] == "degC", "units"] = "°C"`` is here
``tags.set_texts(df["units"] == "degC", units="°C")``.
)doc");
}

}  // namespace ruvo_python
