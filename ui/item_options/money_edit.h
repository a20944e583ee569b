// Money in a number edit without a round trip through binary floating point: the amount goes
// in as its exact decimal text and comes out by reading the edit's text with the exact decimal
// reader. An amount the edit shows with fewer decimals than it has is kept as loaded while the
// user leaves it alone.
#pragma once

#include "foundation/text/currency.h"

namespace velmora::grid {
class TCustomDBNumberEditX;
}

namespace velmora::ui {

class TMoneyEditValue {
 public:
  void Load(grid::TCustomDBNumberEditX& edit, Currency amount);
  // The amount the edit holds; throws when its text is no number.
  Currency Read(const grid::TCustomDBNumberEditX& edit) const;

 private:
  Currency loaded_;
  Currency shown_;  // the loaded amount as its shown text reads
};

}  // namespace velmora::ui
