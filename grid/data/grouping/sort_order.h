// The order of a sorted column or a grouping level.
#pragma once

#include <QtGlobal>

namespace velmora::grid {

enum TSortOrderX : quint8 { soAscX, soDescX };

}  // namespace velmora::grid
