// The tool's messages in a Python caller's terms: its options as the
// keyword arguments of the functions that take them.
#ifndef RUVO_PYTHON_KEYWORDS_H
#define RUVO_PYTHON_KEYWORDS_H

#include <string>

namespace ruvo_python {

// `message` with each option of the tool written as the keyword argument
// that stands for it: "--no-header" as "header=False", "--bom" as
// "bom=True", "--encoding cp1252" as 'encoding="cp1252"', "--skip-rows 2"
// as "skip_rows=2", "--columns names" as "columns= names", and a pointer
// to the tool's help ("(see 'ruvo_tagtool lint --help')") left out.
std::string inPythonTerms(std::string message);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_KEYWORDS_H
