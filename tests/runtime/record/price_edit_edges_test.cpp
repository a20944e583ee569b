// The price edit at its edges: the whole-unit roundings of an intermediate result below 0 or
// clamped to 0, half-cent products with and without the cut, and half units below 0 (one half
// added, then cut toward zero).
#include "record_fixture.h"

#include "runtime/record/edits.h"

namespace velmora {

namespace {

TEST(PriceEditEdges, WholeUnitsHalfCentsAndAmountsBelowZero) {
  ExpectPriceEdits({
      {2, 7, false, 8, "5.00", "0"},          // clamped to 0, then up: still 0
      {1, 6, false, -2.345f, "1", "-2"},      // -1.34 down to the unit below
      {1, 7, false, -2.345f, "1", "-1"},      // -1.34 up to the unit above
      {8, 5, false, -1.5f, "7", "-1"},        // -1.5 + 0.5 cut toward zero
      {8, 5, false, -2.4f, "7", "-1"},        // -1.9 cut toward zero
      {8, 5, false, 2.5f, "7", "3"},
      {4, 0, false, 3, "0.01", "0"},
      {3, 0, true, 0.5f, "0.01", "0"},        // 0.005 cut
      {3, 0, false, 0.5f, "0.01", "0.01"},    // 0.005 half up
      {3, 6, false, 0.5f, "0.03", "0"},
      {3, 7, false, 0.5f, "0.03", "1"},
  });
}

}  // namespace

}  // namespace velmora
