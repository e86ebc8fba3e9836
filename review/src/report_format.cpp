#include "ruvo_lists/errors.h"
#include "ruvo_review/reports.h"

namespace ruvo_review {

ReportFormat reportFormatNamed(const std::string& name, bool html) {
  if (name == "text") return ReportFormat::kText;
  if (name == "csv") return ReportFormat::kCsv;
  if (name == "json") return ReportFormat::kJson;
  if (html && name == "html") return ReportFormat::kHtml;
  throw ruvo_lists::UsageError("unknown report format \"" + name +
                               (html ? "\" (expected text, csv, json or html)"
                                     : "\" (expected text, csv or json)"));
}

}  // namespace ruvo_review
