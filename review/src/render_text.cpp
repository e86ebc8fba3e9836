// The reports for a terminal: one line a tag, texts quoted with C escapes.
#include <ostream>

#include "ruvo_review/diff_columns.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using ruvo_lists::TagSource;

namespace {

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  std::string text = "index " + std::to_string(index);
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

}  // namespace

void writeDiffText(std::ostream& out, const DiffResult& diff,
                   const TagSource& before, const TagSource& after) {
  const std::string keyName = fieldName(keyField(diff.key));
  for (const RepeatedKey& repeat : diff.repeats)
    out << "note: the " << keyName << " " << quoted(repeat.key) << " is there "
        << plural(repeat.oldCount, "time", "times") << " in " << before.name
        << " and " << plural(repeat.newCount, "time", "times") << " in "
        << after.name << "; they are matched in order\n";
  if (diff.columns.total) out << "note: " << columnsNote(diff.columns) << "\n";

  const std::vector<Change>& changes = diff.changes;
  for (std::size_t from = 0; from < changes.size();) {
    // The rows of one tag come together.
    const Change& first = changes[from];
    std::size_t to = from + 1;
    while (to < changes.size() && changes[to].kind == first.kind &&
           changes[to].oldIndex == first.oldIndex &&
           changes[to].newIndex == first.newIndex)
      ++to;
    std::string line = std::string(kindName(first.kind)) + " ";
    switch (first.kind) {
      case ChangeKind::kRemoved:
      case ChangeKind::kAdded: {
        const bool gone = first.kind == ChangeKind::kRemoved;
        line += quoted(first.key) + " (" +
                (gone ? position(before, first.oldIndex)
                      : position(after, first.newIndex)) +
                "):";
        for (std::size_t k = from; k < to; ++k)
          line += std::string(k == from ? " " : ", ") + fieldLabel(changes[k]) +
                  " " + quoted(gone ? changes[k].oldText : changes[k].newText);
        break;
      }
      case ChangeKind::kRenamed:
        line += quoted(first.oldText) + " \u2192 " + quoted(first.newText) +
                " (" + position(after, first.newIndex) + ")";
        break;
      case ChangeKind::kChanged:
        line +=
            quoted(first.key) + " (" + position(after, first.newIndex) + "):";
        for (std::size_t k = from; k < to; ++k)
          line += std::string(k == from ? " " : "; ") + fieldLabel(changes[k]) +
                  " " + quoted(changes[k].oldText) + " \u2192 " +
                  quoted(changes[k].newText);
        break;
      case ChangeKind::kMoved:
        line += quoted(first.key) + " (index " +
                std::to_string(first.oldIndex) + " \u2192 " +
                std::to_string(first.newIndex) + ")";
        break;
    }
    out << line << "\n";
    from = to;
  }

  const DiffSummary& s = diff.summary;
  out << before.name << " \u2192 " << after.name << ": ";
  if (diff.same()) {
    out << "the same " << plural(s.newTags, "tag", "tags") << "\n";
    return;
  }
  out << s.removed << " removed, " << s.added << " added, " << s.renamed
      << " renamed, " << s.changed << " changed, " << s.moved << " moved, "
      << s.unchanged << " unchanged";
  if (s.alsoMoved)
    out << " ("
        << plural(s.alsoMoved, "renamed or changed tag",
                  "renamed or changed tags")
        << " moved too)";
  out << "\n";
}

void writeLintText(std::ostream& out, const LintResult& lint,
                   const TagSource& source) {
  for (const Finding& finding : lint.findings) {
    out << source.name;
    if (source.list) out << ":" << source.lines[finding.index];
    out << ": index " << finding.index << ": " << finding.message << "\n";
  }
  out << source.name << ": "
      << (lint.clean() ? std::string("no findings")
                       : plural(lint.findings.size(), "finding", "findings"))
      << " in " << plural(lint.tags, "tag", "tags") << "\n";
}

}  // namespace ruvo_review
