// Builds a small tag array, shares it, selects from it by mask, and prints.
#include <iostream>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"

int main() {
  struct {
    const char *model, *dcs, *units;
  } const plant[] = {
      {"feed.flow", "FIC-1001.PV", "m3/h"},
      {"reactor.temperature", "TIC-1002.PV", "degC"},
      {"reactor.pressure", "PIC-1003.PV", "bar(g)"},
      {"product.flow", "FIC-1004.PV", "t/h"},
  };

  OvTagArray tags;
  tags.SetTagCount(4);
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    tags[i].SetModelName(plant[i].model);
    tags[i].SetDCSName(plant[i].dcs);
    tags[i].SetUnits(plant[i].units);
  }

  OvTagArray view(tags);  // shares the tags: a change shows through both
  view[0].SetUnits("l/min");

  OvMathLA::vector<int> flows(4);
  flows[0] = 1;
  flows[1] = 0;
  flows[2] = 0;
  flows[3] = 1;
  OvTagArray selected(tags, flows);  // copies of tags 0 and 3

  std::cout << "All tags (longest model name " << tags.GetMaxModelTagLength()
            << "):\n"
            << tags << "Flows only:\n"
            << selected;
  return 0;
}
