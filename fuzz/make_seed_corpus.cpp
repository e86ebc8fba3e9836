// Writes the fuzzer's seed corpus: valid archives of tag arrays, one file
// each, into the directory given as the only argument.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "tag_texts.h"

namespace {

OvTagArray named(int count, const std::string& prefix) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i) {
    const std::string n = prefix + std::to_string(i);
    tags[i].SetModelName((n + ".flow").c_str());
    tags[i].SetDCSName(("FIC-" + n + ".PV").c_str());
    tags[i].SetUnits(i % 2 ? "m3/h" : "");
  }
  return tags;
}

void write(const std::string& dir, const char* name, const std::string& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];

  OvTagArray empty;
  write(dir, "empty", ruvo_test::StoredBytes(empty));

  OvTagArray one;
  one.SetTagCount(1);
  write(dir, "one_default_tag", ruvo_test::StoredBytes(one));

  OvTagArray three = named(3, "feed");
  write(dir, "three_tags", ruvo_test::StoredBytes(three));

  OvTagArray longest = named(2, "long");
  longest[0].SetModelName(std::string(1023, 'm').c_str());
  longest[1].SetUnits(std::string(19, 'u').c_str());
  write(dir, "longest_texts", ruvo_test::StoredBytes(longest));

  OvTagArray odd = named(2, "odd");
  odd[0].SetUnits(
      "\xb0"
      "C\t\n");
  odd[1].SetModelName("<EndTagArray>");
  write(dir, "marker_like_texts", ruvo_test::StoredBytes(odd));

  // Two arrays in a row, as a file holding several would.
  std::ostringstream both;
  {
    OvRTArchive ar(both);
    ar << three << one;
    ar.Flush();
  }
  write(dir, "two_arrays", both.str());

  // A version 0 array, which loads like version 1.
  std::ostringstream older;
  {
    OvRTArchive ar(older);
    ar.WriteString("<StartTagArray>");
    ar << 0 << 1;
    ar.WriteString("old");
    ar.WriteString("OLD-1");
    ar.WriteString("kg");
    ar.WriteString("<EndTagArray>");
    ar.Flush();
  }
  write(dir, "version_0", older.str());
  return 0;
}
