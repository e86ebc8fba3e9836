// The reports for a spreadsheet: one row a change or finding. LibreOffice
// and Excel run a cell that starts with "=" (or "+", "-", "@") as a formula,
// quoted or not, and read "00123", " 12" or "2024-01-02" as numbers or
// dates, and "TRUE" as a truth value; so such a text is written as the
// formula ="text", which shows the text, byte for byte, and runs nothing.
#include <cctype>
#include <ostream>

#include "ruvo_lists/delimited_text.h"
#include "ruvo_review/diff_columns.h"
#include "ruvo_review/reports.h"

namespace ruvo_review {

namespace {

bool equalsIgnoringCase(const std::string& text, const char* word) {
  std::size_t i = 0;
  for (; i < text.size() && word[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
      return false;
  return i == text.size() && !word[i];
}

bool safeAsIs(const std::string& text) {
  if (text.empty()) return true;
  if (equalsIgnoringCase(text, "TRUE") || equalsIgnoringCase(text, "FALSE"))
    return false;
  const auto first = static_cast<unsigned char>(text[0]);
  return first >= 0x80 || (first >= 'A' && first <= 'Z') ||
         (first >= 'a' && first <= 'z');
}

// A spreadsheet's text cell.
void appendText(std::string& row, const std::string& text) {
  if (safeAsIs(text)) {
    ruvo_lists::appendField(row, text, ',');
    return;
  }
  std::string formula = "=\"";
  for (char c : text) {
    formula += c;
    if (c == '"') formula += '"';
  }
  formula += '"';
  ruvo_lists::appendField(row, formula, ',');
}

void appendIndex(std::string& row, std::size_t index) {
  if (index != kNoIndex) row += std::to_string(index);
}

constexpr char kBom[] = "\xEF\xBB\xBF";

}  // namespace

void writeDiffCsv(std::ostream& out, const DiffResult& diff) {
  out << kBom << "kind,key,old index,new index,field,old text,new text\n";
  std::string row;
  for (const Change& change : diff.changes) {
    row = kindName(change.kind);
    row += ',';
    appendText(row, change.key);
    row += ',';
    appendIndex(row, change.oldIndex);
    row += ',';
    appendIndex(row, change.newIndex);
    row += ',';
    row += fieldLabel(change);
    row += ',';
    appendText(row, change.oldText);
    row += ',';
    appendText(row, change.newText);
    row += '\n';
    out << row;
  }
}

void writeLintCsv(std::ostream& out, const LintResult& lint,
                  const ruvo_lists::TagSource& source) {
  out << kBom << "kind,index,line,field,text,message\n";
  std::string row;
  for (const Finding& finding : lint.findings) {
    row = findingKindName(finding.kind);
    row += ',';
    row += std::to_string(finding.index);
    row += ',';
    if (source.list) row += std::to_string(source.lines[finding.index]);
    row += ',';
    row += fieldName(finding.field);
    row += ',';
    appendText(row, finding.text);
    row += ',';
    appendText(row, finding.message);
    row += '\n';
    out << row;
  }
}

}  // namespace ruvo_review
