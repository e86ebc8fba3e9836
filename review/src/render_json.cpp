// The reports for scripts, in the shape docs/review.md gives. JSON holds
// only Unicode: a text that is not UTF-8 is given with each bad byte as
// U+FFFD, and its bytes in hex beside it ("old_text_hex"), so nothing is
// lost. Invisible characters (shown_text.h) are written as \u escapes,
// which read back as the same text.
#include <ostream>

#include "ruvo_lists/text_encoding.h"
#include "ruvo_review/diff_columns.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using ruvo_lists::TagSource;

namespace {

// firstNonUtf8 gives the position of the first bad byte, so a result equal to the size means that
// none was found.
bool isUtf8(const std::string& text) {
  return ruvo_lists::firstNonUtf8(text.data(), text.size()) == text.size();
}

// Texts with invisible characters escaped, so that one reading the report
// sees them.
std::string jsonString(const std::string& text) {
  return jsonQuoted(text, true);
}

// The cast matters where char is signed: the byte E9 would otherwise be passed on as a negative
// number.
std::string hex(const std::string& text) {
  std::string out;
  for (char c : text) out += ruvo_lists::hexByte(static_cast<unsigned char>(c));
  return out;
}

// `"name": "text"`, and `"name_hex": "..."` after it when the text is not
// UTF-8.
std::string textMember(const char* name, const std::string& text) {
  // The name is put in unescaped, so it must be one that needs no escapes, as the fixed names
  // given below are; only the text goes through jsonString.
  std::string out = std::string("\"") + name + "\": " + jsonString(text);
  // The hex member is there only when the text beside it had bytes replaced, so its presence tells
  // a script that the plain member is not exact.
  if (!isUtf8(text))
    out += std::string(", \"") + name + "_hex\": \"" + hex(text) + "\"";
  return out;
}

// Null means that there is no such text, while an empty text that is there is written as "". With
// null no hex member is ever written.
std::string textOrNull(const char* name, const std::string& text, bool has) {
  return has ? textMember(name, text) : std::string("\"") + name + "\": null";
}

// kNoIndex is a marker and not a position: it becomes null, so that no script takes it for a huge
// index.
std::string number(std::size_t value) {
  return value == kNoIndex ? "null" : std::to_string(value);
}

// The test comes before the lookup: lines is read only for a list and only with a real index,
// which must lie within it. An archive, or a side where the tag is absent, gives null.
std::string lineOf(const TagSource& source, std::size_t index) {
  return source.list && index != kNoIndex ? std::to_string(source.lines[index])
                                          : "null";
}

// The count of tags comes from the diff or lint result, not from the source, so it agrees with the
// summary of the same report.
std::string inputMember(const char* name, const TagSource& source,
                        std::size_t tags) {
  return std::string("\"") + name +
         "\": {\"name\": " + jsonString(source.name) +
         ", \"list\": " + (source.list ? "true" : "false") +
         ", \"tags\": " + std::to_string(tags) + "}";
}

}  // namespace

// Writes the object piece by piece as it goes, with nothing held back. The sources must be given
// in the diff's order, since old indexes are looked up in `before` and new ones in `after`.
void writeDiffJson(std::ostream& out, const DiffResult& diff,
                   const TagSource& before, const TagSource& after) {
  const DiffSummary& s = diff.summary;
  out << "{\n  \"report\": \"ruvo_tagtool diff\",\n  \"version\": "
      << kJsonVersion << ",\n  \"key\": "
      << jsonString(diff.key == Key::kModel ? "model" : "dcs") << ",\n  "
      << inputMember("old", before, s.oldTags) << ",\n  "
      << inputMember("new", after, s.newTags)
      << ",\n  \"same\": " << (diff.same() ? "true" : "false")
      << ",\n  \"summary\": {\"removed\": " << s.removed
      << ", \"added\": " << s.added << ", \"renamed\": " << s.renamed
      << ", \"changed\": " << s.changed << ", \"moved\": " << s.moved
      << ", \"unchanged\": " << s.unchanged
      << ", \"also_moved\": " << s.alsoMoved << "},\n  ";
  // This member is left out when the total is 0, so a reader must treat it as optional. The piece
  // brings its own trailing comma, which keeps the JSON valid either way.
  if (diff.columns.total)
    out << "\"columns\": {\"compared\": " << diff.columns.compared
        << ", \"total\": " << diff.columns.total
        << ", \"note\": " << jsonString(columnsNote(diff.columns)) << "},\n  ";
  out << "\"repeated_keys\": [";
  for (std::size_t k = 0; k < diff.repeats.size(); ++k) {
    const RepeatedKey& r = diff.repeats[k];
    // The separator goes before each item, and the first (k = 0) gets a line break without a
    // comma, so no comma is left hanging after the last one.
    out << (k ? ",\n    " : "\n    ") << "{" << textMember("key", r.key)
        << ", \"old_count\": " << r.oldCount
        << ", \"new_count\": " << r.newCount << "}";
  }
  // An empty array closes at once as []; otherwise the bracket goes on a line of its own.
  out << (diff.repeats.empty() ? "],\n" : "\n  ],\n") << "  \"changes\": [";
  for (std::size_t k = 0; k < diff.changes.size(); ++k) {
    // Each change is an object of its own: a tag with two changed fields gives two objects with
    // the same key and indexes, where the text report joins them on one line.
    const Change& c = diff.changes[k];
    // A removed tag has no new text, an added one no old text, and a
    // move neither.
    const bool hasOld =
        c.kind != ChangeKind::kAdded && c.kind != ChangeKind::kMoved;
    const bool hasNew =
        c.kind != ChangeKind::kRemoved && c.kind != ChangeKind::kMoved;
    // A move has null for both texts, so its indexes carry the news. The field is null only when
    // the change has neither a tag field nor a column name; a column name alone is enough for a
    // label. The kind is written without escaping, so kindName must give plain words.
    out << (k ? ",\n    " : "\n    ") << "{\"kind\": \"" << kindName(c.kind)
        << "\", " << textMember("key", c.key)
        << ", \"old_index\": " << number(c.oldIndex)
        << ", \"new_index\": " << number(c.newIndex)
        << ", \"old_line\": " << lineOf(before, c.oldIndex)
        << ", \"new_line\": " << lineOf(after, c.newIndex) << ", \"field\": "
        << (c.field == TagField::kNone && c.column.empty()
                ? std::string("null")
                : jsonString(fieldLabel(c)))
        << ", " << textOrNull("old_text", c.oldText, hasOld) << ", "
        << textOrNull("new_text", c.newText, hasNew) << "}";
  }
  out << (diff.changes.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

void writeLintJson(std::ostream& out, const LintResult& lint,
                   const TagSource& source) {
  out << "{\n  \"report\": \"ruvo_tagtool lint\",\n  \"version\": "
      << kJsonVersion << ",\n  " << inputMember("input", source, lint.tags)
      << ",\n  \"clean\": " << (lint.clean() ? "true" : "false")
      << ",\n  \"summary\": {";
  // The counts stand in the order of FindingKind's values, so a position is cast back to its kind.
  // Kinds with a count of 0 are written too, which the text summary leaves out.
  const std::vector<std::size_t> counts = countsByKind(lint);
  for (std::size_t k = 0; k < counts.size(); ++k)
    out << (k ? ", \"" : "\"") << findingKindName(static_cast<FindingKind>(k))
        << "\": " << counts[k];
  out << "},\n  \"findings\": [";
  for (std::size_t k = 0; k < lint.findings.size(); ++k) {
    const Finding& f = lint.findings[k];
    // The finding's own index is written as it is, with no null for kNoIndex, so it must be a real
    // one; first_index may be missing and goes through number().
    out << (k ? ",\n    " : "\n    ") << "{\"kind\": \""
        << findingKindName(f.kind) << "\", \"index\": " << f.index
        << ", \"line\": " << lineOf(source, f.index)
        << ", \"field\": " << jsonString(fieldName(f.field)) << ", "
        << textMember("text", f.text)
        << ", \"first_index\": " << number(f.firstIndex)
        << ", \"message\": " << jsonString(f.message) << "}";
  }
  out << (lint.findings.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace ruvo_review
