// Builds a tag array, stores it in an archive in memory and loads it back.
// Exits 0 when the loaded tags are the stored ones.
#include <cstring>
#include <iostream>
#include <sstream>

#include "OvRTArchive.h"
#include "OvTagArray.h"

int main() {
  OvTagArray tags;
  tags.SetTagCount(2);
  tags[0].SetModelName("feed.flow");
  tags[0].SetDCSName("FIC-1001.PV");
  tags[0].SetUnits("m3/h");
  tags[1].SetModelName("column.top.pressure");
  tags[1].SetDCSName("PIC-1002.PV");
  tags[1].SetUnits("bar(g)");

  std::ostringstream stored;
  try {
    OvRTArchive out(stored);
    out << tags;
    out.Flush();
  } catch (...) {
    std::cerr << "storing failed\n";
    return 1;
  }

  OvTagArray loaded;
  try {
    std::istringstream bytes(stored.str());
    OvRTArchive in(bytes);
    in >> loaded;
  } catch (...) {
    std::cerr << "loading failed\n";
    return 1;
  }

  bool same = loaded.GetTagCount() == tags.GetTagCount();
  for (int i = 0; same && i < tags.GetTagCount(); ++i)
    same = std::strcmp(loaded[i].GetModelName(), tags[i].GetModelName()) == 0 &&
           std::strcmp(loaded[i].GetDCSName(), tags[i].GetDCSName()) == 0 &&
           std::strcmp(loaded[i].GetUnits(), tags[i].GetUnits()) == 0;
  std::cout << loaded;
  return same ? 0 : 1;
}
