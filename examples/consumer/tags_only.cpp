// Uses tag arrays and nothing of the archive library, so that with
// --as-needed it depends on ruvo_Tag alone: the archive library, which
// ruvo_Tag needs, is then found by ruvo_Tag itself. Exits 0 when the
// selected tag prints as it should.
#include <iostream>
#include <sstream>

#include "OvTagArray.h"

int main() {
  OvTagArray tags;
  tags.SetTagCount(2);
  tags[0].SetModelName("feed.flow");
  tags[1].SetModelName("column.top.pressure");
  tags[1].SetDCSName("PIC-1002.PV");
  tags[1].SetUnits("bar(g)");

  OvMathLA::vector<int> mask(2);
  mask[0] = 0;
  mask[1] = 1;
  OvTagArray selected(tags, mask);

  std::ostringstream printed;
  printed << selected;
  std::cout << printed.str();
  return printed.str() ==
                 "Name:\tcolumn.top.pressure\tDCS Name:\tPIC-1002.PV\t"
                 "Units:\tbar(g)\n"
             ? 0
             : 1;
}
