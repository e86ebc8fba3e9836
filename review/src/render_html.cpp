// The change record as one self-contained page: the whole of NEW, OLD's
// removed tags where they stood, each change marked by colour and by a
// symbol (so that it reads in black and white too), every text escaped.
// The page loads nothing and runs nothing: its Content-Security-Policy
// allows its own inline style and nothing else.
#include <algorithm>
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

constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                 TagField::kUnits};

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
tr.columns td{border-top:none}
.column{display:inline-block;margin-right:1.5rem}
.column .name{font-weight:bold}
.column .t{font-family:ui-monospace,monospace;overflow-wrap:anywhere}
.empty{color:#777;font-style:italic}
.legend span{display:inline-block;padding:0 .4rem;margin:.1rem;border:1px solid #bbb}
.toc ol{margin:.3rem 0;padding-left:1.6rem;columns:20rem auto}
.toc a{font-family:ui-monospace,monospace;overflow-wrap:anywhere}
tr.fold td{background:#f4f4f4;color:#555;font-style:italic;text-align:center}
tr:target td{outline:2px solid #111;outline-offset:-2px}
@media print{
body{margin:0;font-size:9pt}
.wrap{overflow:visible}
tr{break-inside:avoid}
tr.columns{break-before:avoid}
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
tr.columns{margin-top:-.5rem;border-top:none}
tr.columns td.mark{display:none}
}
)";

// `text` with &, <, >, " and ' as entities; control characters, invisible
// characters and bytes that are not UTF-8 as visible escapes ("\t",
// "\u202E", "\x9C"), each in a <span class="esc"> unless `plain` (the
// title, where no markup is read).
void appendEscaped(std::string& out, const std::string& text,
                   bool plain = false) {
  const char* const open = plain ? "" : "<span class=\"esc\">";
  const char* const close = plain ? "" : "</span>";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = utf8CharLength(text, i);
      const char32_t point = length ? codePointAt(text, i, length) : 0;
      if (length > 0 && invisible(point)) {
        // Shown, not obeyed: a right-to-left override would turn
        // "\u202E101-CIF" into what reads as "FIC-101".
        out += open + escapeOf(point) + close;
        i += length - 1;
      } else if (length > 0) {
        out.append(text, i, length);
        i += length - 1;
      } else {
        out += open + ("\\x" + ruvo_lists::hexByte(byte)) + close;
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
          const std::string shown = quoted(text.substr(i, 1));
          out += open + shown.substr(1, shown.size() - 2) + close;
        } else {
          out += c;
        }
    }
  }
}

void appendText(std::string& out, const std::string& text) {
  if (text.empty())
    out += "<span class=\"empty\">(empty)</span>";
  else
    appendEscaped(out, text);
}

std::string escaped(const std::string& text, bool plain = false) {
  std::string out;
  appendEscaped(out, text, plain);
  return out;
}

struct Mark {
  const char* kind;    // the row's class and its word
  const char* symbol;  // the mark column
};

}  // namespace

namespace {

// A row of the page: a tag of NEW, or a removed tag of OLD where it stood.
struct PageRow {
  std::uint32_t index;  // in NEW, or in OLD when `removed`
  bool removed;
  bool change;  // removed, added, renamed, changed or moved
};

// For each tag of NEW, the span [first, last) of diff.changes from its
// first change in the lists' other columns (--all-columns) to its last
// (compareAllColumns puts them together); empty when no tag has any.
std::vector<std::pair<std::size_t, std::size_t>> columnChanges(
    const DiffResult& diff) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t k = 0; k < diff.changes.size(); ++k) {
    const Change& change = diff.changes[k];
    if (change.column.empty()) continue;
    if (ranges.empty()) ranges.assign(diff.oldOfNew.size(), {0, 0});
    auto& range = ranges[change.newIndex];
    if (range.first == range.second) range.first = k;
    range.second = k + 1;
  }
  return ranges;
}

// The rows of the page in order: NEW's tags, each removed tag of OLD after
// the tags of OLD before it that kept their place. A tag whose only change
// is in another column (`columns`) is a change as well.
std::vector<PageRow> pageRows(
    const DiffResult& diff, OvTagArray& old, OvTagArray& now,
    const std::vector<std::pair<std::size_t, std::size_t>>& columns) {
  const auto oldCount = static_cast<std::size_t>(old.GetTagCount());
  std::vector<bool> oldMatched(oldCount, false);
  for (std::uint32_t i : diff.oldOfNew)
    if (i != kUnmatched) oldMatched[i] = true;
  std::vector<PageRow> rows;
  rows.reserve(diff.oldOfNew.size() + diff.summary.removed);
  std::size_t nextOld = 0;
  auto removedBefore = [&](std::size_t end) {
    for (; nextOld < end; ++nextOld)
      if (!oldMatched[nextOld])
        rows.push_back({static_cast<std::uint32_t>(nextOld), true, true});
  };
  for (std::size_t j = 0; j < diff.oldOfNew.size(); ++j) {
    const std::uint32_t i = diff.oldOfNew[j];
    const bool moved = diff.movedNew[j];
    if (i != kUnmatched && !moved && i >= nextOld) removedBefore(i + 1);
    bool change = i == kUnmatched || moved ||
                  (!columns.empty() && columns[j].first != columns[j].second);
    for (std::size_t k = 0; k < 3 && !change; ++k)
      change = std::strcmp(textOf(old, i, kFields[k]),
                           textOf(now, j, kFields[k])) != 0;
    rows.push_back({static_cast<std::uint32_t>(j), false, change});
  }
  removedBefore(oldCount);
  return rows;
}

// Which rows are shown: every change and the `context` rows on either side
// of one; all with `all`.
std::vector<bool> shownRows(const std::vector<PageRow>& rows,
                            std::size_t context, bool all) {
  const std::size_t n = rows.size();
  std::vector<bool> shown(n, all);
  if (all) return shown;
  // The distance to the last change before each row, then to the next.
  std::size_t since = SIZE_MAX;
  for (std::size_t r = 0; r < n; ++r) {
    since = rows[r].change ? 0 : since == SIZE_MAX ? since : since + 1;
    shown[r] = since <= context;
  }
  since = SIZE_MAX;
  for (std::size_t r = n; r-- > 0;) {
    since = rows[r].change ? 0 : since == SIZE_MAX ? since : since + 1;
    if (since <= context) shown[r] = true;
  }
  return shown;
}

std::string number(std::size_t value) {
  // 19,486: the counts a reader compares at a glance.
  std::string digits = std::to_string(value), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

}  // namespace

void writeDiffHtml(std::ostream& out, const DiffResult& diff, TagSource& before,
                   TagSource& after, const ReportOptions& options) {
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
      << escaped(before.name, true) << " \u2192 " << escaped(after.name, true)
      << "</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<h1>Tag changes</h1>\n"
      << "<p class=\"files\">old: <b id=\"old-name\">" << oldName << "</b> ("
      << plural(s.oldTags, "tag", "tags") << ") \u2192 new: <b id=\"new-name\">"
      << newName << "</b> (" << plural(s.newTags, "tag", "tags")
      << "), matched by " << fieldName(keyField(diff.key))
      << "</p>\n<p class=\"summary\" "
      << "id=\"summary\">";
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
  const std::vector<RepeatedKey>& repeats = diff.repeats;
  if (!repeats.empty()) {
    const std::string keyName = fieldName(keyField(diff.key));
    out << "<ul class=\"notes\">\n<li>";
    if (repeats.size() == 1) {
      const RepeatedKey& r = repeats.front();
      out << "The " << keyName << " " << escaped(quoted(r.key)) << " is there "
          << plural(r.oldCount, "time", "times") << " in old and "
          << plural(r.newCount, "time", "times")
          << " in new; they are matched in order.";
    } else {
      out << number(repeats.size()) << " " << keyName
          << "s are there more than once; their tags are matched in order: ";
      const std::size_t examples = std::min(repeats.size(), kNoteExamples);
      for (std::size_t k = 0; k < examples; ++k)
        out << (k ? ", " : "") << escaped(quoted(repeats[k].key)) << " ("
            << repeats[k].oldCount << " in old, " << repeats[k].newCount
            << " in new)";
      if (repeats.size() > examples)
        out << " and " << number(repeats.size() - examples) << " more";
      out << ".";
    }
    out << "</li>\n</ul>\n";
  }

  const std::vector<std::pair<std::size_t, std::size_t>> columns =
      columnChanges(diff);
  const bool otherColumns = !columns.empty();
  const std::vector<PageRow> rows = pageRows(diff, old, now, columns);
  const std::vector<bool> shown =
      shownRows(rows, options.context, options.allRows);

  // Each change's mark, and for the list at the top its words.
  struct Shown {
    Mark mark;
    std::string word;
    bool differs[3];
  };
  auto describe = [&](const PageRow& r) {
    Shown d{{"", ""}, "", {false, false, false}};
    if (r.removed) {
      d.mark = {"removed", "---"};
      d.word = "removed";
      return d;
    }
    const std::uint32_t i = diff.oldOfNew[r.index];
    const bool moved = diff.movedNew[r.index];
    if (i != kUnmatched)
      for (std::size_t k = 0; k < 3; ++k)
        d.differs[k] = std::strcmp(textOf(old, i, kFields[k]),
                                   textOf(now, r.index, kFields[k])) != 0;
    const bool renamed =
        d.differs[static_cast<std::size_t>(keyField(diff.key))];
    const bool changed =
        d.differs[0] || d.differs[1] || d.differs[2] ||
        (otherColumns && columns[r.index].first != columns[r.index].second);
    if (i == kUnmatched)
      d.mark = {"added", "+++"};
    else if (renamed)
      d.mark = {"renamed", moved ? "\u2192 \u21C5" : "\u2192"};
    else if (changed)
      d.mark = {"changed", moved ? "\u2192 \u21C5" : "\u2192"};
    else if (moved)
      d.mark = {"moved", "\u21C5"};
    d.word = std::string(d.mark.kind) +
             (moved && (renamed || changed) ? ", moved" : "");
    return d;
  };
  const TagField keyText = keyField(diff.key);
  std::size_t changeCount = 0;
  for (const PageRow& r : rows) changeCount += r.change;
  if (changeCount) {
    // Folded when long, so that the table stays in reach.
    out << "<details class=\"toc\" id=\"toc\""
        << (changeCount <= 100 ? " open" : "") << "><summary>"
        << plural(changeCount, "change", "changes") << "</summary>\n<ol>\n";
    std::size_t n = 0;
    for (const PageRow& r : rows) {
      if (!r.change) continue;
      const Shown d = describe(r);
      out << "<li><a href=\"#change-" << ++n << "\">" << d.word << " "
          << escaped(quoted(textOf(r.removed ? old : now, r.index, keyText)))
          << "</a></li>\n";
    }
    out << "</ol>\n</details>\n";
  }
  if (diff.columns.total)
    out << "<p class=\"files\" id=\"columns\">"
        << escaped(columnsNote(diff.columns)) << ".</p>\n";
  out << "<div class=\"wrap\"><table id=\"tags\">\n<thead><tr><th>mark</th>"
         "<th>change</th><th>old index</th><th>new index</th><th>model "
         "name</th><th>DCS name</th><th>units</th></tr></thead>\n<tbody>\n";

  const char* labels[3] = {"model name", "DCS name", "units"};
  std::string row;
  std::size_t changeNumber = 0;
  for (std::size_t at = 0; at < rows.size();) {
    if (!shown[at]) {
      // A run of unchanged tags (no removed one among them: those are
      // changes), so their indices in NEW follow one another.
      std::size_t end = at;
      while (end < rows.size() && !shown[end]) ++end;
      const std::size_t count = end - at;
      out << "<tr class=\"fold\" data-kind=\"fold\"><td colspan=\"7\">\u22EF "
          << number(count)
          << (count == 1 ? " unchanged tag" : " unchanged tags")
          << " not shown (new index " << rows[at].index;
      if (count > 1) out << " to " << rows[end - 1].index;
      out << ")</td></tr>\n";
      at = end;
      continue;
    }
    const PageRow& r = rows[at++];
    const Shown d = describe(r);
    const std::uint32_t i = r.removed ? r.index : diff.oldOfNew[r.index];
    row = "<tr";
    if (r.change)
      row += " id=\"change-" + std::to_string(++changeNumber) + "\"";
    if (*d.mark.kind)
      row += std::string(" class=\"") + d.mark.kind + "\" data-kind=\"" +
             d.mark.kind + "\"";
    row += std::string("><td class=\"mark\" data-label=\"mark\">") +
           d.mark.symbol + "</td><td data-label=\"change\">" + d.word +
           "</td><td data-label=\"old index\">" +
           (i == kUnmatched ? std::string() : std::to_string(i)) +
           "</td><td data-label=\"new index\">" +
           (r.removed ? std::string() : std::to_string(r.index)) + "</td>";
    for (std::size_t k = 0; k < 3; ++k) {
      row += std::string("<td class=\"t\" data-label=\"") + labels[k] + "\">";
      if (r.removed) {
        appendText(row, textOf(old, r.index, kFields[k]));
      } else if (d.differs[k]) {
        row += "<del>";
        appendText(row, textOf(old, i, kFields[k]));
        row += "</del> \u2192 <ins>";
        appendText(row, textOf(now, r.index, kFields[k]));
        row += "</ins>";
      } else {
        appendText(row, textOf(now, r.index, kFields[k]));
      }
      row += "</td>";
    }
    row += "</tr>\n";
    if (otherColumns && !r.removed &&
        columns[r.index].first != columns[r.index].second) {
      // The tag's changed cells in the list's other columns, by name, on a
      // line of its own under it: a column beside the three would squeeze
      // them.
      row += std::string("<tr class=\"") + d.mark.kind +
             " columns\" data-kind=\"columns\"><td class=\"mark\" "
             "data-label=\"mark\"></td><td colspan=\"6\" data-label=\"other "
             "columns\">";
      for (std::size_t k = columns[r.index].first; k < columns[r.index].second;
           ++k) {
        const Change& change = diff.changes[k];
        if (change.column.empty() || change.newIndex != r.index) continue;
        const std::string name = escaped(change.column);
        row += "<span class=\"column\" data-column=\"" + name +
               "\"><span class=\"name\">" + name +
               ":</span> <span class=\"t\"><del>";
        appendText(row, change.oldText);
        row += "</del> \u2192 <ins>";
        appendText(row, change.newText);
        row += "</ins></span></span>";
      }
      row += "</td></tr>\n";
    }
    out << row;
  }
  out << "</tbody>\n</table></div>\n";
  out << "</body>\n</html>\n";
}

}  // namespace ruvo_review
