// The reports for a terminal: one line a tag, texts quoted with C escapes.
#include <algorithm>
#include <ostream>

#include "ruvo_review/diff_columns.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using ruvo_lists::TagSource;

namespace {

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  // Nothing here checks for kNoIndex, as lineOf in the JSON report does: the caller must give the
  // source in which the tag stands, and its index there.
  std::string text = "index " + std::to_string(index);
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

// The note on the keys that repeat: one line for all of them, however
// many, naming the first few.
void writeRepeats(std::ostream& out, const DiffResult& diff,
                  const TagSource& before, const TagSource& after) {
  const std::string keyName = fieldName(keyField(diff.key));
  const std::vector<RepeatedKey>& repeats = diff.repeats;
  // A single repeated key gets a sentence of its own. The list must not be empty; writeDiffText
  // checks that before the call.
  if (repeats.size() == 1) {
    const RepeatedKey& repeat = repeats.front();
    out << "note: the " << keyName << " " << quoted(repeat.key) << " is there "
        << plural(repeat.oldCount, "time", "times") << " in "
        << shownName(before.name) << " and "
        << plural(repeat.newCount, "time", "times") << " in "
        << shownName(after.name) << "; they are matched in order\n";
    return;
  }
  out << "note: " << repeats.size() << " " << keyName
      << "s are there more than once; their tags are matched in order: ";
  // Were kNoteExamples 3, five repeated keys would give three named ones and then "and 2 more". As
  // `shown` is never above the size, the subtraction below cannot wrap around.
  const std::size_t shown = std::min(repeats.size(), kNoteExamples);
  const std::string oldName = shownName(before.name);
  const std::string newName = shownName(after.name);
  for (std::size_t k = 0; k < shown; ++k)
    out << (k ? ", " : "") << quoted(repeats[k].key) << " ("
        << repeats[k].oldCount << " in " << oldName << ", "
        << repeats[k].newCount << " in " << newName << ")";
  if (repeats.size() > shown)
    out << " and " << repeats.size() - shown << " more";
  out << "\n";
}

void writeDiffSummary(std::ostream& out, const DiffResult& diff,
                      const TagSource& before, const TagSource& after) {
  const DiffSummary& s = diff.summary;
  out << shownName(before.name) << " \u2192 " << shownName(after.name) << ": ";
  // With nothing to tell apart, one count of tags stands for both sides.
  if (diff.same()) {
    out << "the same " << plural(s.newTags, "tag", "tags") << "\n";
    return;
  }
  out << s.removed << " removed, " << s.added << " added, " << s.renamed
      << " renamed, " << s.changed << " changed, " << s.moved << " moved, "
      << s.unchanged << " unchanged";
  // These tags are in the renamed or changed counts already, so they are given in brackets rather
  // than as one more item of the list.
  if (s.alsoMoved)
    out << " ("
        << plural(s.alsoMoved, "renamed or changed tag",
                  "renamed or changed tags")
        << " moved too)";
  out << "\n";
}

// The field of `change`: a column's name as the list has it, quoted
// where it holds what could not be seen or read as the line's own words.
std::string label(const Change& change) {
  if (change.column.empty()) return fieldLabel(change);
  const std::string shown = quoted(change.column);
  // Quoting adds two marks, so a size greater by exactly 2 means that nothing was escaped: Unit
  // has 4 bytes and 6 quoted, and stays bare, but a name with a quote mark inside grows by more. A
  // semicolon, comma or arrow also forces the quotes, since the change lines use them between
  // items and texts. The arrow is searched for as a whole, because find_first_of would match any
  // single byte of it.
  const bool plain = shown.size() == change.column.size() + 2 &&
                     change.column.find_first_of(";,") == std::string::npos &&
                     change.column.find("\u2192") == std::string::npos;
  return plain ? change.column : shown;
}

}  // namespace

void writeDiffText(std::ostream& out, const DiffResult& diff,
                   const TagSource& before, const TagSource& after,
                   const ReportOptions& options) {
  // Quiet drops the notes as well as the lines of the tags and leaves the summary alone.
  if (options.quiet) {
    writeDiffSummary(out, diff, before, after);
    return;
  }
  if (!diff.repeats.empty()) writeRepeats(out, diff, before, after);
  if (diff.columns.total) out << "note: " << columnsNote(diff.columns) << "\n";

  const std::vector<Change>& changes = diff.changes;
  // Each turn takes one tag's run of rows, from `from` up to but not including `to`, and writes
  // one line. The loop moves on by the whole run, which has at least one row, so it comes to an
  // end.
  for (std::size_t from = 0; from < changes.size();) {
    // The rows of one tag come together.
    const Change& first = changes[from];
    // Rows belong together when the kind and both indexes agree, not just the key, which can
    // repeat. If rows 0 and 1 are both kChanged with indexes 4 and 5, then `to` stops at 2 and
    // both fields share a line. This relies on the rows being adjacent: rows set apart would give
    // the tag several lines.
    std::size_t to = from + 1;
    while (to < changes.size() && changes[to].kind == first.kind &&
           changes[to].oldIndex == first.oldIndex &&
           changes[to].newIndex == first.newIndex)
      ++to;
    std::string line = std::string(kindName(first.kind)) + " ";
    switch (first.kind) {
      case ChangeKind::kRemoved:
      case ChangeKind::kAdded: {
        // A removed tag stands only in the old source and an added one only in the new, so this
        // choice picks both the source of the position and the side whose texts are shown.
        const bool gone = first.kind == ChangeKind::kRemoved;
        line += quoted(first.key) + " (" +
                (gone ? position(before, first.oldIndex)
                      : position(after, first.newIndex)) +
                "):";
        for (std::size_t k = from; k < to; ++k)
          line += std::string(k == from ? " " : ", ") + label(changes[k]) +
                  " " + quoted(gone ? changes[k].oldText : changes[k].newText);
        break;
      }
      case ChangeKind::kRenamed:
        // For a rename the two texts are the old and the new name, so the key is not written
        // again. The position is the one in the new source.
        line += quoted(first.oldText) + " \u2192 " + quoted(first.newText) +
                " (" + position(after, first.newIndex) + ")";
        break;
      case ChangeKind::kChanged:
        line +=
            quoted(first.key) + " (" + position(after, first.newIndex) + "):";
        // Fields are parted by semicolons here, as each item is a pair of texts.
        for (std::size_t k = from; k < to; ++k)
          line += std::string(k == from ? " " : "; ") + label(changes[k]) +
                  " " + quoted(changes[k].oldText) + " \u2192 " +
                  quoted(changes[k].newText);
        break;
      case ChangeKind::kMoved:
        // Both indexes are given, without the line numbers that position() would add.
        line += quoted(first.key) + " (index " +
                std::to_string(first.oldIndex) + " \u2192 " +
                std::to_string(first.newIndex) + ")";
        break;
    }
    out << line << "\n";
    from = to;
  }

  writeDiffSummary(out, diff, before, after);
}

void writeLintText(std::ostream& out, const LintResult& lint,
                   const TagSource& source, const ReportOptions& options) {
  // Counted over all the findings before any is written: the loop below must know from a kind's
  // first finding whether that kind is too long to show whole.
  const std::vector<std::size_t> counts = countsByKind(lint);
  const std::string name = shownName(source.name);
  if (!options.quiet) {
    // A kind that floods the terminal (a column read as the units that is
    // empty in every tag) shows its first few; the CSV and JSON reports
    // keep every one.
    std::vector<std::size_t> shown(counts.size(), 0);
    for (const Finding& finding : lint.findings) {
      const auto kind = static_cast<std::size_t>(finding.kind);
      // Were the limits 10 and 3, a kind with 10 findings would be written whole, while one with
      // 11 would show 3 and then "8 more". The limit holds for each kind by itself, so one long
      // kind does not hide the others. A finding that is skipped does not raise `shown`, which
      // therefore stays at the limit.
      if (!options.allFindings && counts[kind] > kFindingsShownWhole &&
          shown[kind] == kFindingExamples)
        continue;
      ++shown[kind];
      out << name;
      // A list gives name:line before the index; an archive has no lines to look up.
      if (source.list) out << ":" << source.lines[finding.index];
      out << ": index " << finding.index << ": " << finding.message << "\n";
    }
    // What was counted but not shown was held back, so a kind shown whole gets no line here.
    for (std::size_t k = 0; k < counts.size(); ++k)
      if (counts[k] > shown[k])
        out << name << ": " << counts[k] - shown[k] << " more "
            << findingKindName(static_cast<FindingKind>(k))
            << " findings not shown (--all shows every finding, as --format "
               "csv and json do)\n";
  }
  out << name << ": ";
  if (lint.clean()) {
    out << "no findings in " << plural(lint.tags, "tag", "tags") << "\n";
    return;
  }
  // The total covers the findings held back above too, and it is written in quiet mode as well.
  out << plural(lint.findings.size(), "finding", "findings") << " in "
      << plural(lint.tags, "tag", "tags") << ":";
  bool first = true;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    // Kinds without findings are passed over, so `first`, not k, decides the separator: with
    // counts 0, 2 and 1, the first kind written is at k = 1.
    if (counts[k] == 0) continue;
    out << (first ? " " : ", ") << counts[k] << " "
        << findingKindName(static_cast<FindingKind>(k));
    first = false;
  }
  out << "\n";
}

}  // namespace ruvo_review
