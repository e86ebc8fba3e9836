#include "keywords.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace ruvo_python {

namespace {

struct Keyword {
  const char* option;
  const char* name;
  bool number;  // its value is written as it is, not as a str
};

// Longer options first, so that none is taken for the start of another.
constexpr Keyword kKeywords[] = {
    {"--archive-encoding", "archive_encoding", false},
    {"--skip-rows", "skip_rows", true},
    {"--delimiter", "delimiter", false},
    {"--encoding", "encoding", false},
    {"--columns", "columns", false},
    {"--ignore", "ignore", false},
    {"--format", "format", false},
    {"--sheet", "sheet", false},
    {"--key", "key", false},
};

// Words that follow an option in the tool's messages without being its
// value ("--columns names three columns").
bool isValue(const std::string& token) {
  static const char* const kValues[] = {
      "cp1252", "latin1", "utf-8", "utf-16le", "tab",  "csv",      "tsv",
      "xlsx",   "model",  "dcs",   "comma",    "pipe", "semicolon"};
  if (token.empty()) return false;
  for (const char* value : kValues)
    if (token == value) return true;
  if (std::isdigit(static_cast<unsigned char>(token[0]))) return true;
  // MODEL,DCS,UNITS and the like
  for (char c : token)
    if (std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

bool startsAt(const std::string& text, std::size_t at, const char* word) {
  return text.compare(at, std::strlen(word), word) == 0;
}

}  // namespace

std::string inPythonTerms(std::string message) {
  const std::size_t help = message.find(" (see 'ruvo_tagtool ");
  if (help != std::string::npos) message.erase(help);
  std::string out;
  out.reserve(message.size());
  for (std::size_t at = 0; at < message.size();) {
    if (message[at] != '-' || !startsAt(message, at, "--")) {
      out += message[at++];
      continue;
    }
    if (startsAt(message, at, "--no-header")) {
      out += "header=False";
      at += std::strlen("--no-header");
      continue;
    }
    if (startsAt(message, at, "--bom")) {
      out += "bom=True";
      at += std::strlen("--bom");
      continue;
    }
    const Keyword* keyword = nullptr;
    for (const Keyword& k : kKeywords)
      if (startsAt(message, at, k.option)) {
        keyword = &k;
        break;
      }
    if (!keyword) {
      out += message[at++];
      continue;
    }
    at += std::strlen(keyword->option);
    out += keyword->name;
    out += '=';
    // Its value: a quoted text as it is, a bare one quoted as a str.
    if (at + 1 < message.size() && message[at] == ' ') {
      const char first = message[at + 1];
      if (first == '"' || first == '\'') {
        const std::size_t close = message.find(first, at + 2);
        if (close != std::string::npos) {
          out += message.substr(at + 1, close - at);
          at = close + 1;
          continue;
        }
      }
      std::size_t end = at + 1;
      while (end < message.size() && message[end] != ' ' &&
             message[end] != ')' && message[end] != ';' &&
             !(message[end] == ',' &&
               (end + 1 == message.size() || message[end + 1] == ' ')))
        ++end;
      const std::string token = message.substr(at + 1, end - at - 1);
      if (isValue(token)) {
        out += keyword->number ? token : "\"" + token + "\"";
        at = end;
        continue;
      }
      out += ' ';
      ++at;
    }
  }
  return out;
}

}  // namespace ruvo_python
