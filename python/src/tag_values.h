// Tags given as Python values: a `Tag`, or three `str`s in a tuple or list.
#ifndef RUVO_PYTHON_TAG_VALUES_H
#define RUVO_PYTHON_TAG_VALUES_H

#include <pybind11/pybind11.h>

#include <string>

#include "OvTag.h"

namespace ruvo_python {

// A tag's three texts, checked and ready to set.
struct TagTexts {
  std::string modelName;
  std::string dcsName;
  std::string units;
};

// The texts of `value`, a Tag or a (model_name, dcs_name, units) tuple or
// list of `str`s; `index` names the tag in messages (-1: none). Throws
// TypeError or ValueError; sets nothing.
TagTexts tagTextsFrom(pybind11::handle value, long long index);

void assignTexts(OvTag& tag, const TagTexts& texts);

// `count` as a tag count; throws ValueError when it is negative or more
// than an array holds.
int checkedCount(long long count);

// (model_name, dcs_name, units).
pybind11::tuple tagRecord(const OvTag& tag);

bool sameTexts(const OvTag& a, const OvTag& b);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_TAG_VALUES_H
