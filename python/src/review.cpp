// Reviewing tag arrays from Python: _diff, _lint and _merge, which the
// Python half (ruvo_tag/_review.py) turns into named tuples. The work is
// the tool's own (ruvo_review); it runs with the GIL held, as the tags
// belong to Python and another thread could change them.
#include <set>
#include <string>

#include "archives.h"
#include "bindings.h"
#include "lists.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/diff_columns.h"
#include "ruvo_review/lint.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/placeholders.h"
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

// A field by the name of its column in a frame of tags ("model_name"), so
// that frame[change.field] is that column.
py::object fieldOrNone(ruvo_review::TagField field) {
  switch (field) {
    case ruvo_review::TagField::kModelName:
      return py::str(kTextFields[0]);
    case ruvo_review::TagField::kDcsName:
      return py::str(kTextFields[1]);
    case ruvo_review::TagField::kUnits:
      return py::str(kTextFields[2]);
    case ruvo_review::TagField::kNone:
      break;
  }
  return py::none();
}

// Sets `filename` on the ArchiveError or ListError being raised.
void nameTheFile(py::error_already_set& error, const std::string& path) {
  if (error.matches(PyExc_ValueError) && py::hasattr(error.value(), "filename"))
    error.value().attr("filename") = fileNameOf(path);
}

// A TagArray, named `name` in messages, or the archive or list at a path
// (bytes), read as the tool reads it, with `reading`'s options for a list:
// named by its path, with its lines. A damaged archive raises ArchiveError
// (with its offset), a refused list ListError (with its line), each with
// the file's name.
ruvo_lists::TagSource sourceOf(const py::object& tags, const char* name,
                               const ruvo_lists::ListOptions& reading) {
  if (!py::isinstance<py::bytes>(tags)) {
    ruvo_lists::TagSource source;
    source.name = name;
    source.tags = tags.cast<OvTagArray&>();  // shares the block
    return source;
  }
  const std::string path = tags.cast<std::string>();
  ruvo_lists::TagSource source;
  source.name = ruvo_lists::inputName(path);
  std::string bytes =
      checked([&] { return ruvo_lists::readInput(path); }, fileNameOf(path));
  if (ruvo_lists::hasSuffix(path, ".tags") ||
      ruvo_lists::looksLikeTagArchive(bytes)) {
    try {
      source.tags = loadArchive(py::bytes(bytes)).first;
    } catch (py::error_already_set& error) {
      nameTheFile(error, path);
      throw;
    }
    return source;
  }
  ruvo_lists::ListOptions options = reading;
  if (!options.format) options.format = ruvo_lists::listFormatFor(path);
  ruvo_lists::TagList list = checked(
      [&] {
        return ruvo_lists::readTagList(source.name, std::move(bytes), options,
                                       true);
      },
      fileNameOf(path));
  source.list = true;
  source.tags = list.tags;
  source.lines = std::move(list.lines);
  source.header = std::move(list.header);
  source.tagColumns = list.tagColumns;
  return source;
}

ruvo_review::Key keyOf(const std::string& key) {
  try {
    return ruvo_review::keyNamed(key);
  } catch (const ruvo_lists::UsageError&) {
    throw py::value_error("key must be \"model\" or \"dcs\", not \"" + key +
                          "\"");
  }
}

ruvo_lists::ListOptions optionsOf(const py::tuple& reading) {
  return checked([&] { return listOptionsFrom(reading); }, py::none());
}

// The defaults and each of `extra` (str, as texts are: surrogates back to
// the bytes they stand for, so a placeholder matches a text not UTF-8).
ruvo_review::Placeholders placeholdersOf(const py::list& extra) {
  ruvo_review::Placeholders placeholders;
  for (py::handle text : extra)
    placeholders.add(textFromPython(text, TextSite{"placeholders", -1}));
  return placeholders;
}

// Compares the other columns of the lists `before` and `after` too
// (all_columns=), each read again as rows, as the tool does.
void compareAllColumnsOf(ruvo_review::DiffResult& result,
                         const py::object& before, const py::object& after,
                         const ruvo_lists::TagSource& old,
                         ruvo_lists::TagSource& now,
                         const ruvo_lists::ListOptions& reading) {
  auto needList = [](const ruvo_lists::TagSource& source,
                     const py::object& given) {
    if (!source.list)
      throw py::value_error(
          "all_columns=True compares the columns of two lists; " + source.name +
          (py::isinstance<py::bytes>(given) ? " is an archive"
                                            : " is a TagArray"));
  };
  needList(old, before);
  needList(now, after);
  auto rowsOf = [&reading](const py::object& tags,
                           const ruvo_lists::TagSource& source) {
    const std::string path = tags.cast<std::string>();
    ruvo_lists::ListOptions options = reading;
    if (!options.format) options.format = ruvo_lists::listFormatFor(path);
    return checked(
        [&] {
          return ruvo_lists::ListRows::read(
              source.name, ruvo_lists::readInput(path), options);
        },
        fileNameOf(path));
  };
  ruvo_review::compareAllColumns(result, rowsOf(before, old),
                                 rowsOf(after, now), now.tags);
}

// (changes, summary, repeated keys, columns compared) as plain tuples.
py::tuple diff(const py::object& before, const py::object& after,
               const std::string& key, const py::tuple& reading,
               const py::list& extra, bool allColumns) {
  const ruvo_review::Key matchBy = keyOf(key);
  const ruvo_review::Placeholders placeholders = placeholdersOf(extra);
  const ruvo_lists::ListOptions options = optionsOf(reading);
  ruvo_lists::TagSource old = sourceOf(before, "old", options);
  ruvo_lists::TagSource now = sourceOf(after, "new", options);
  ruvo_review::DiffResult result =
      ruvo_review::diffTags(old, now, matchBy, placeholders);
  if (allColumns)
    compareAllColumnsOf(result, before, after, old, now, options);
  else
    ruvo_review::countColumns(result, old, now);
  py::list changes;
  for (const ruvo_review::Change& c : result.changes) {
    const bool moved = c.kind == ruvo_review::ChangeKind::kMoved;
    // A change in a column of the list's own: the name its header gives.
    py::object field = c.column.empty()
                           ? fieldOrNone(c.field)
                           : textToPython(c.column.data(), c.column.size());
    changes.append(py::make_tuple(
        ruvo_review::kindName(c.kind), textToPython(c.key.data(), c.key.size()),
        indexOrNone(c.oldIndex), indexOrNone(c.newIndex), field,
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
  const ruvo_review::ColumnsCompared& counted = result.columns;
  py::list notShared;
  for (const std::string& name : counted.notShared)
    notShared.append(textToPython(name.data(), name.size()));
  return py::make_tuple(
      changes, summary, repeats,
      py::make_tuple(counted.compared, counted.total, notShared));
}

py::list lint(const py::object& tags, const std::string& ignore,
              const py::tuple& reading, const py::list& extra) {
  std::set<ruvo_review::FindingKind> ignored;
  if (!ignore.empty()) {
    try {
      ignored = ruvo_review::findingKindsNamed(ignore);
    } catch (const ruvo_lists::UsageError& error) {
      throw py::value_error(inPythonTerms(error.what()) +
                            "; ruvo_tag.LINT_KINDS lists the kinds");
    }
  }
  const ruvo_review::Placeholders placeholders = placeholdersOf(extra);
  const ruvo_lists::ListOptions options = optionsOf(reading);
  ruvo_lists::TagSource source = sourceOf(tags, "tags", options);
  const ruvo_review::LintResult result =
      ruvo_review::lintTags(source, ignored, placeholders);
  py::list findings;
  for (const ruvo_review::Finding& f : result.findings)
    findings.append(py::make_tuple(
        ruvo_review::findingKindName(f.kind), f.index, fieldOrNone(f.field),
        textToPython(f.text.data(), f.text.size()), indexOrNone(f.firstIndex),
        py::str(f.message)));
  return findings;
}

// (merged TagArray, conflict lines): the tool's three-way merge, each
// conflict settled for `favor`'s side when it names one.
py::tuple merge(const py::object& base, const py::object& ours,
                const py::object& theirs, const std::string& key,
                const py::object& favor, const py::tuple& reading) {
  const ruvo_review::Key matchBy = keyOf(key);
  ruvo_review::Favor side = ruvo_review::Favor::kNone;
  if (!favor.is_none()) {
    const std::string named = py::cast<std::string>(favor);
    if (named == "ours")
      side = ruvo_review::Favor::kOurs;
    else if (named == "theirs")
      side = ruvo_review::Favor::kTheirs;
    else
      throw py::value_error("favor is \"ours\", \"theirs\" or None, not \"" +
                            named + "\"");
  }
  const ruvo_lists::ListOptions options = optionsOf(reading);
  ruvo_lists::TagSource sources[3] = {sourceOf(base, "base", options),
                                      sourceOf(ours, "ours", options),
                                      sourceOf(theirs, "theirs", options)};
  ruvo_review::MergeResult result =
      ruvo_review::mergeTags(sources[0], sources[1], sources[2], matchBy, side);
  py::list conflicts;
  for (const ruvo_review::MergeConflict& conflict : result.conflicts)
    conflicts.append(textToPython(conflict.line.data(), conflict.line.size()));
  return py::make_tuple(OvTagArray(result.merged), conflicts);
}

// Every finding kind's name, in the order of the kinds.
py::tuple lintKinds() {
  py::list names;
  for (std::size_t k = 0; k < ruvo_review::kFindingKinds; ++k)
    names.append(
        ruvo_review::findingKindName(static_cast<ruvo_review::FindingKind>(k)));
  return py::tuple(names);
}

}  // namespace

void bindReview(py::module_& module) {
  module.def("_diff", &diff, py::arg("old"), py::arg("new"), py::arg("key"),
             py::arg("reading"), py::arg("placeholders"),
             py::arg("all_columns"));
  module.def("_lint", &lint, py::arg("tags"), py::arg("ignore"),
             py::arg("reading"), py::arg("placeholders"));
  module.def("_merge", &merge, py::arg("base"), py::arg("ours"),
             py::arg("theirs"), py::arg("key"), py::arg("favor"),
             py::arg("reading"));
  module.attr("_LINT_KINDS") = lintKinds();
}

}  // namespace ruvo_python
