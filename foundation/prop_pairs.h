// The property-pair filter of the item steps: which "pid:vid" pairs of a property text also
// stand, as whole pairs, in another text.
#pragma once

#include <QString>

namespace velmora {

// The pid:vid pairs of props kept (keep set) or dropped (keep clear) by whether the same whole
// pair occurs in other; props becomes the remaining pairs, each followed by ";".
void FilterPropPairs(QString& props, const QString& other, bool keep);

}  // namespace velmora
