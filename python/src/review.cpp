// Reviewing tag arrays from Python: _diff and _lint, which the
// Python half (ruvo_tag/_review.py) turns into named tuples. The work is
// the tool's own (ruvo_review); it runs with the GIL held, as the tags
// belong to Python and another thread could change them.
#include <set>
#include <string>

#include "bindings.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/lint.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

using ruvo_review::kNoIndex;

py::object indexOrNone(std::size_t index) {
  return index == kNoIndex ? py::object(py::none()) : py::int_(index);
}

py::object textOrNone(const std::string& text, bool present) {
  return present ? py::object(textToPython(text.data(), text.size()))
                 : py::object(py::none());
}

py::object fieldOrNone(ruvo_review::TagField field) {
  return field == ruvo_review::TagField::kNone
             ? py::object(py::none())
             : py::object(py::str(ruvo_review::fieldName(field)));
}

// A TagArray, named `name` in messages, or the archive or list at a path
// (bytes), read as the tool reads it: named by its path, with its lines.
ruvo_lists::TagSource sourceOf(const py::object& tags, const char* name) {
  if (py::isinstance<py::bytes>(tags)) {
    try {
      return ruvo_lists::readTagSource(tags.cast<std::string>(), {});
    } catch (const ruvo_lists::DataError& error) {
      throw py::value_error(error.what());
    }
  }
  ruvo_lists::TagSource source;
  source.name = name;
  source.tags = tags.cast<OvTagArray&>();  // shares the block
  return source;
}

// (changes, summary, repeated keys) as plain tuples.
py::tuple diff(const py::object& before, const py::object& after,
               const std::string& key) {
  ruvo_review::Key matchBy;
  try {
    matchBy = ruvo_review::keyNamed(key);
  } catch (const ruvo_lists::UsageError&) {
    throw py::value_error("key must be \"model\" or \"dcs\", not \"" + key +
                          "\"");
  }
  ruvo_lists::TagSource old = sourceOf(before, "old");
  ruvo_lists::TagSource now = sourceOf(after, "new");
  const ruvo_review::DiffResult result =
      ruvo_review::diffTags(old, now, matchBy);
  py::list changes;
  for (const ruvo_review::Change& c : result.changes) {
    const bool moved = c.kind == ruvo_review::ChangeKind::kMoved;
    changes.append(py::make_tuple(
        ruvo_review::kindName(c.kind), textToPython(c.key.data(), c.key.size()),
        indexOrNone(c.oldIndex), indexOrNone(c.newIndex), fieldOrNone(c.field),
        textOrNone(c.oldText,
                   !moved && c.kind != ruvo_review::ChangeKind::kAdded),
        textOrNone(c.newText,
                   !moved && c.kind != ruvo_review::ChangeKind::kRemoved)));
  }
  const ruvo_review::DiffSummary& s = result.summary;
  py::tuple summary =
      py::make_tuple(s.oldTags, s.newTags, s.removed, s.added, s.renamed,
                     s.changed, s.moved, s.unchanged, s.alsoMoved);
  py::list repeats;
  for (const ruvo_review::RepeatedKey& r : result.repeats)
    repeats.append(py::make_tuple(textToPython(r.key.data(), r.key.size()),
                                  r.oldCount, r.newCount));
  return py::make_tuple(changes, summary, repeats);
}

py::list lint(const py::object& tags, const std::string& ignore) {
  std::set<ruvo_review::FindingKind> ignored;
  if (!ignore.empty()) {
    try {
      ignored = ruvo_review::findingKindsNamed(ignore);
    } catch (const ruvo_lists::UsageError& error) {
      throw py::value_error(error.what());
    }
  }
  ruvo_lists::TagSource source = sourceOf(tags, "tags");
  const ruvo_review::LintResult result = ruvo_review::lintTags(source, ignored);
  py::list findings;
  for (const ruvo_review::Finding& f : result.findings)
    findings.append(py::make_tuple(
        ruvo_review::findingKindName(f.kind), f.index, fieldOrNone(f.field),
        textToPython(f.text.data(), f.text.size()), indexOrNone(f.firstIndex),
        py::str(f.message)));
  return findings;
}

}  // namespace

void bindReview(py::module_& module) {
  module.def("_diff", &diff, py::arg("old"), py::arg("new"), py::arg("key"));
  module.def("_lint", &lint, py::arg("tags"), py::arg("ignore"));
}

}  // namespace ruvo_python
