// The change record as one self-contained page: the whole of NEW, OLD's
// removed tags where they stood, each change marked by colour and by a
// symbol (so that it reads in black and white too), every text escaped.
// The page loads nothing and runs nothing: its Content-Security-Policy
// allows its own inline style and nothing else.
#include <cstring>
#include <ostream>

#include "matching.h"
#include "ruvo_lists/text_encoding.h"
#include "ruvo_review/diff_columns.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using ruvo_lists::TagSource;

namespace {

// The order here is that of the three text columns in the page. The table head, labels and differs
// in writeDiffHtml use the same positions, so a reordering must be made in all of them.
constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                 TagField::kUnits};

// The colour classes added, removed, changed, renamed and moved are the same words that the rows
// carry as Mark::kind, so a kind renamed in the code loses its colour here. Below 600px the table
// head is hidden and each cell shows its own data-label instead, which is why the cells written
// below all carry that attribute.
constexpr char kStyle[] = R"(
body{font-family:system-ui,sans-serif;margin:1rem;color:#111;background:#fff}
h1{font-size:1.3rem;margin:0 0 .5rem}
.files,.summary{margin:.3rem 0}
.files b{font-family:ui-monospace,monospace;overflow-wrap:anywhere}
.notes{margin:.3rem 0;padding-left:1.2rem;color:#444}
.wrap{overflow-x:auto}
table{border-collapse:collapse;width:100%}
th,td{border:1px solid #bbb;padding:.2rem .4rem;text-align:left;vertical-align:top}
th{background:#eee}
td.t{font-family:ui-monospace,monospace;overflow-wrap:anywhere}
td.mark{font-weight:bold;white-space:nowrap;font-family:ui-monospace,monospace}
.added{background:#d7f5d7}
.removed{background:#f8d4d7}
.changed{background:#fff1c2}
.renamed{background:#d6e6ff}
.moved{background:#eadcf7}
tr.removed td.t{text-decoration:line-through}
del{background:#f4b4ba;text-decoration:line-through}
ins{background:#a9e7a9;text-decoration:none}
.esc{color:#a00;font-weight:bold}
.empty{color:#777;font-style:italic}
.legend span{display:inline-block;padding:0 .4rem;margin:.1rem;border:1px solid #bbb}
@media print{
body{margin:0;font-size:9pt}
.wrap{overflow:visible}
tr{break-inside:avoid}
thead{display:table-header-group}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
@media (max-width:600px){
body{margin:.5rem}
table,tbody,tr,td{display:block;width:auto}
thead{display:none}
tr{margin:0 0 .5rem;border:1px solid #bbb}
td{border:none;border-top:1px solid #ddd}
td::before{content:attr(data-label) ": ";font-weight:bold;font-family:system-ui,sans-serif}
}
)";

// `text` with &, <, >, " and ' as entities; control characters and bytes
// that are not UTF-8 as visible escapes ("\t", "\x9C").
void appendEscaped(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A length of 0 means that no valid UTF-8 character starts at this byte. That one byte is
      // then shown as an escape and the scan goes on with the next, so a broken sequence costs no
      // text after it.
      const std::size_t length = utf8CharLength(text, i);
      if (length > 0) {
        out.append(text, i, length);
        // The loop's own ++i adds the last step: a three-byte character moves i by 2 here and by 1
        // there.
        i += length - 1;
      } else {
        out +=
            "<span class=\"esc\">\\x" + ruvo_lists::hexByte(byte) + "</span>";
      }
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          // quoted() gives the character between quote marks, and substr drops the mark at each
          // end: a tab comes back as four characters, of which the middle two, \t, are kept.
          const std::string shown = quoted(text.substr(i, 1));
          out += "<span class=\"esc\">" + shown.substr(1, shown.size() - 2) +
                 "</span>";
        } else {
          out += c;
        }
    }
  }
}

// An empty text gets a visible word, so that a change from or to nothing does not show as a blank
// del or ins.
void appendText(std::string& out, const std::string& text) {
  if (text.empty())
    out += "<span class=\"empty\">(empty)</span>";
  else
    appendEscaped(out, text);
}

// For text joined into a larger expression. Unlike appendText, it leaves an empty text empty.
std::string escaped(const std::string& text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

// Both strings go into the page without escaping, so they must stay fixed literals that hold no
// markup.
struct Mark {
  const char* kind;    // the row's class and its word
  const char* symbol;  // the mark column
};

}  // namespace

// The diff holds indices, not tags, so before and after must be the same two lists, in the same
// order, that it was made from. The page is streamed from top to bottom: head, summary, notes, the
// main table, then the other columns.
void writeDiffHtml(std::ostream& out, const DiffResult& diff, TagSource& before,
                   TagSource& after) {
  OvTagArray& old = before.tags;
  OvTagArray& now = after.tags;
  const DiffSummary& s = diff.summary;
  const std::string oldName = escaped(before.name);
  const std::string newName = escaped(after.name);
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
         "charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" "
         "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n<meta "
         "name=\"viewport\" content=\"width=device-width, "
         "initial-scale=1\">\n<title>Tag changes: "
      << oldName << " \u2192 " << newName << "</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<h1>Tag changes</h1>\n"
      << "<p class=\"files\">old: <b id=\"old-name\">" << oldName << "</b> ("
      << plural(s.oldTags, "tag", "tags") << ") \u2192 new: <b id=\"new-name\">"
      << newName << "</b> (" << plural(s.newTags, "tag", "tags")
      << "), matched by " << fieldName(keyField(diff.key))
      << "</p>\n<p class=\"summary\" "
      << "id=\"summary\">";
  // The bracket about tags that were renamed or changed and also moved is left out when its count
  // is zero. The empty std::string gives both arms of the conditional the same type.
  if (diff.same())
    out << "The same " << plural(s.newTags, "tag", "tags")
        << " in the same order.";
  else
    out << s.removed << " removed, " << s.added << " added, " << s.renamed
        << " renamed, " << s.changed << " changed, " << s.moved << " moved, "
        << s.unchanged << " unchanged"
        << (s.alsoMoved ? " (" +
                              plural(s.alsoMoved, "renamed or changed tag",
                                     "renamed or changed tags") +
                              " moved too)"
                        : std::string())
        << ".";
  out << "</p>\n<p class=\"legend\"><span class=\"added\">+++ added</span>"
         "<span class=\"removed\">--- removed</span><span class=\"changed\">"
         "\u2192 changed</span><span class=\"renamed\">\u2192 renamed</span>"
         "<span class=\"moved\">\u21C5 moved</span></p>\n";
  if (!diff.repeats.empty()) {
    out << "<ul class=\"notes\">\n";
    // The key is quoted first and escaped second, so the quote marks that quoted() adds are turned
    // into entities along with the rest.
    for (const RepeatedKey& r : diff.repeats)
      out << "<li>The " << fieldName(keyField(diff.key)) << " "
          << escaped(quoted(r.key)) << " is there "
          << plural(r.oldCount, "time", "times") << " in old and "
          << plural(r.newCount, "time", "times")
          << " in new; they are matched in order.</li>\n";
    out << "</ul>\n";
  }
  if (diff.columns.total)
    out << "<p class=\"files\" id=\"columns\">"
        << escaped(columnsNote(diff.columns)) << ".</p>\n";
  out << "<div class=\"wrap\"><table id=\"tags\">\n<thead><tr><th>mark</th>"
         "<th>change</th><th>old index</th><th>new index</th><th>model "
         "name</th><th>DCS name</th><th>units</th></tr></thead>\n<tbody>\n";

  const char* labels[3] = {"model name", "DCS name", "units"};
  std::string row;
  // This fills the same row string as the main loop, so it must run before that loop starts to
  // build its own row, or the half-built row would be lost.
  auto removedRow = [&](std::size_t i) {
    row =
        "<tr class=\"removed\" data-kind=\"removed\"><td class=\"mark\" "
        "data-label=\"mark\">---</td><td data-label=\"change\">removed</td>"
        "<td data-label=\"old index\">" +
        std::to_string(i) + "</td><td data-label=\"new index\"></td>";
    for (std::size_t k = 0; k < 3; ++k) {
      row += std::string("<td class=\"t\" data-label=\"") + labels[k] + "\">";
      appendText(row, textOf(old, i, kFields[k]));
      row += "</td>";
    }
    out << row << "</tr>\n";
  };
  const auto oldCount = static_cast<std::size_t>(old.GetTagCount());
  std::vector<bool> oldMatched(oldCount, false);
  // An added tag has no old index, so its entry must be skipped. Old tags still false after this
  // loop are the removed ones.
  for (std::uint32_t i : diff.oldOfNew)
    if (i != kUnmatched) oldMatched[i] = true;
  // The first old index not yet passed. It only grows, so no removed tag is written twice.
  std::size_t nextOld = 0;
  auto removedBefore = [&](std::size_t end) {
    for (; nextOld < end; ++nextOld)
      if (!oldMatched[nextOld]) removedRow(nextOld);
  };

  for (std::size_t j = 0; j < diff.oldOfNew.size(); ++j) {
    const std::uint32_t i = diff.oldOfNew[j];
    const bool moved = diff.movedNew[j];
    // Removed tags are placed by the matched tags that kept their order. With old A, B, C and new
    // A, C, the match of C has i = 2, so removedBefore(3) writes B just above C. A moved tag must
    // not do this: if C came first in new, it would pull B up above A.
    if (i != kUnmatched && !moved && i >= nextOld) removedBefore(i + 1);
    // For an added tag these stay false, so its texts are written plain, with no del or ins.
    bool differs[3] = {false, false, false};
    // strcmp compares the characters; == would compare only the pointers.
    if (i != kUnmatched)
      for (std::size_t k = 0; k < 3; ++k)
        differs[k] = std::strcmp(textOf(old, i, kFields[k]),
                                 textOf(now, j, kFields[k])) != 0;
    // The key field's enum value serves as an index, so the values of TagField must agree with the
    // order of kFields.
    const bool renamed = differs[static_cast<std::size_t>(keyField(diff.key))];
    const bool changed = differs[0] || differs[1] || differs[2];
    Mark mark = {"", ""};
    // The order of the tests matters: a renamed tag also counts as changed, since its key is one
    // of the three fields, and a move gets its own kind only when no text differs.
    if (i == kUnmatched)
      mark = {"added", "+++"};
    else if (renamed)
      mark = {"renamed", moved ? "\u2192 \u21C5" : "\u2192"};
    else if (changed)
      mark = {"changed", moved ? "\u2192 \u21C5" : "\u2192"};
    else if (moved)
      mark = {"moved", "\u21C5"};
    const std::string word = std::string(mark.kind) +
                             (moved && (renamed || changed) ? ", moved" : "");
    row = "<tr";
    // An unchanged row has an empty kind and gets neither class nor data-kind.
    if (*mark.kind)
      row += std::string(" class=\"") + mark.kind + "\" data-kind=\"" +
             mark.kind + "\"";
    row += std::string("><td class=\"mark\" data-label=\"mark\">") +
           mark.symbol + "</td><td data-label=\"change\">" + word +
           "</td><td data-label=\"old index\">" +
           (i == kUnmatched ? std::string() : std::to_string(i)) +
           "</td><td data-label=\"new index\">" + std::to_string(j) + "</td>";
    for (std::size_t k = 0; k < 3; ++k) {
      row += std::string("<td class=\"t\" data-label=\"") + labels[k] + "\">";
      if (differs[k]) {
        row += "<del>";
        appendText(row, textOf(old, i, kFields[k]));
        row += "</del> \u2192 <ins>";
        appendText(row, textOf(now, j, kFields[k]));
        row += "</ins>";
      } else {
        appendText(row, textOf(now, j, kFields[k]));
      }
      row += "</td>";
    }
    out << row << "</tr>\n";
  }
  // Writes the removed tags that stood after the last unmoved match, or all of them when new is
  // empty.
  removedBefore(oldCount);
  out << "</tbody>\n</table></div>\n";
  // Changes in the lists' other columns (--all-columns), by tag of NEW.
  bool columnsHead = false;
  for (const Change& change : diff.changes) {
    // Changes without a column name belong to the three fields already shown in the main table.
    if (change.column.empty()) continue;
    // The heading waits for the first such change, so a diff without any gets no empty table; the
    // same flag decides below whether there is a table to close.
    if (!columnsHead)
      out << "<h2>Other columns</h2>\n<div class=\"wrap\"><table "
             "id=\"columns-changed\">\n<thead><tr><th>new index</th><th>key"
             "</th><th>column</th><th>change</th></tr></thead>\n<tbody>\n";
    columnsHead = true;
    row =
        "<tr class=\"changed\" data-kind=\"changed\"><td data-label=\"new "
        "index\">" +
        std::to_string(change.newIndex) +
        "</td><td class=\"t\" data-label=\"key\">";
    appendText(row, change.key);
    row += "</td><td data-label=\"column\">" + escaped(change.column) +
           "</td><td class=\"t\" data-label=\"change\"><del>";
    appendText(row, change.oldText);
    row += "</del> \u2192 <ins>";
    appendText(row, change.newText);
    out << row << "</ins></td></tr>\n";
  }
  if (columnsHead) out << "</tbody>\n</table></div>\n";
  out << "</body>\n</html>\n";
}

}  // namespace ruvo_review
