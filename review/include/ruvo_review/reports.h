// The reports of diff and lint: text for a terminal, CSV for a spreadsheet,
// JSON for scripts, and (for diff) one self-contained HTML page to attach
// to a change record. Each writes to a stream and throws nothing of its own.
#ifndef RUVO_REVIEW_REPORTS_H
#define RUVO_REVIEW_REPORTS_H

#include <cstddef>
#include <iosfwd>
#include <string>

#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/lint.h"

namespace ruvo_review {

enum class ReportFormat { kText, kCsv, kJson, kHtml };

// The format named by a --format value ("text", "csv", "json", and "html"
// where `html` allows it). Throws UsageError.
ReportFormat reportFormatNamed(const std::string& name, bool html);

// The version of the JSON reports' shape (docs/review.md): raised whenever
// a member changes meaning or goes away.
constexpr int kJsonVersion = 1;

// How a report is written, where its format leaves a choice.
struct ReportOptions {
  bool quiet = false;  // text: the summary alone
  // CSV: every text as it is, with no byte-order mark and no formulas,
  // for scripts and pandas rather than a spreadsheet.
  bool plain = false;
  std::size_t context = 3;   // HTML: unchanged rows shown around a change
  bool allRows = false;      // HTML: every row, none folded away
  bool allFindings = false;  // lint's text: every finding, none folded
};

// How many examples a note of one kind names before "and N more".
constexpr std::size_t kNoteExamples = 3;

// lint's text report shows a kind of more than kFindingsShownWhole
// findings by its first kFindingExamples and a line that counts the rest.
constexpr std::size_t kFindingsShownWhole = 10;
constexpr std::size_t kFindingExamples = 5;

// One line a tag for each change, then a summary line; notes on repeated
// keys come first, one line for all of them.
void writeDiffText(std::ostream& out, const DiffResult& diff,
                   const ruvo_lists::TagSource& before,
                   const ruvo_lists::TagSource& after,
                   const ReportOptions& options = {});
// A header, then one row a change: kind, key, old index, new index, field,
// old text, new text; UTF-8 with a byte-order mark. A text that a
// spreadsheet could take for a number, a date, a truth value or a formula
// (one that starts with neither a letter nor a non-ASCII character, and
// "TRUE" and "FALSE" in any case) is written as the formula ="text", which
// shows the text itself; invisible characters are written as escapes
// ("\u202E"). With `options.plain`, texts as they are and no mark.
void writeDiffCsv(std::ostream& out, const DiffResult& diff,
                  const ReportOptions& options = {});
void writeDiffJson(std::ostream& out, const DiffResult& diff,
                   const ruvo_lists::TagSource& before,
                   const ruvo_lists::TagSource& after);
// NEW in its order with OLD's removed tags where they stood, each change
// marked by colour and symbol and linked from a list at the top (a tag's
// changes in other columns on a line under it); of the
// unchanged tags only `options.context` around each change are shown (all
// with `options.allRows`), the others folded into one line a run. No
// scripts, and nothing fetched.
void writeDiffHtml(std::ostream& out, const DiffResult& diff,
                   ruvo_lists::TagSource& before, ruvo_lists::TagSource& after,
                   const ReportOptions& options = {});

// The diff report in `format`, by the writer of that format above.
void writeDiff(std::ostream& out, ReportFormat format, const DiffResult& diff,
               ruvo_lists::TagSource& before, ruvo_lists::TagSource& after,
               const ReportOptions& options = {});

// One line a finding, then a summary that counts each kind; of a kind of
// many findings only the first few and a line that counts the others
// (every one with `options.allFindings`).
void writeLintText(std::ostream& out, const LintResult& lint,
                   const ruvo_lists::TagSource& source,
                   const ReportOptions& options = {});
// kind, index, line, field, text, message; written as writeDiffCsv writes.
void writeLintCsv(std::ostream& out, const LintResult& lint,
                  const ruvo_lists::TagSource& source,
                  const ReportOptions& options = {});
void writeLintJson(std::ostream& out, const LintResult& lint,
                   const ruvo_lists::TagSource& source);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_REPORTS_H
