// The middle figure of the rounds of a benchmark: one round disturbed by the machine's other
// load moves it less than it moves the mean.
#pragma once

#include <algorithm>
#include <vector>

namespace velmora {

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace velmora
