// The sale map the SKU editors take: pid:vid pairs to prices or quantities, no duplicate keys.
#pragma once

#include "foundation/text/hash_map.h"

namespace velmora {

class TSaleMap : public THashMap {
 public:
  TSaleMap() : THashMap(false) {}

  // Set by no step of the program; the SKU editors read it.
  bool KeyPricesOnly = false;
};

}  // namespace velmora
