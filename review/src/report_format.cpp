/*
 * Turns a report format's name into its ReportFormat, and passes a diff on to the one writer for
 * that format.
 */
#include "ruvo_lists/errors.h"
#include "ruvo_review/reports.h"

namespace ruvo_review {

ReportFormat reportFormatNamed(const std::string& name, bool html) {
  if (name == "text") return ReportFormat::kText;
  if (name == "csv") return ReportFormat::kCsv;
  if (name == "json") return ReportFormat::kJson;
  // HTML is accepted only where the caller allows it; the same flag picks the error's list of
  // names, so the two must be kept in step.
  if (html && name == "html") return ReportFormat::kHtml;
  throw ruvo_lists::UsageError("unknown report format \"" + name +
                               (html ? "\" (expected text, csv, json or html)"
                                     : "\" (expected text, csv or json)"));
}

void writeDiff(std::ostream& out, ReportFormat format, const DiffResult& diff,
               ruvo_lists::TagSource& before, ruvo_lists::TagSource& after,
               const ReportOptions& options) {
  // JSON is given no options, so quiet does not shorten it, and CSV is given neither source.
  switch (format) {
    case ReportFormat::kText:
      writeDiffText(out, diff, before, after, options);
      break;
    case ReportFormat::kCsv:
      writeDiffCsv(out, diff, options);
      break;
    case ReportFormat::kJson:
      writeDiffJson(out, diff, before, after);
      break;
    case ReportFormat::kHtml:
      writeDiffHtml(out, diff, before, after, options);
      break;
  }
}

}  // namespace ruvo_review
