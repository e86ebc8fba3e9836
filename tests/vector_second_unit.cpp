// A second translation unit that inlines the vector: a non-inline definition
// in the header would clash here at link time.
#include "OvMathLA/vector.h"

int sum_in_second_unit(OvMathLA::vector<int> v) {
  int sum = 0;
  for (int i = 0; i < v.size(); ++i) sum += v[i];
  return sum;
}
