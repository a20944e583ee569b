// The process-wide page kind of the list being read.
#include "sites/list_kind.h"

namespace velmora {

std::atomic<std::uint8_t> ListKind{0};

QString ListKindNameIn(std::span<const KindNameRow> names, int kind, const char16_t* otherName) {
  for (const KindNameRow& row : names)
    if (row.kind == kind) return QString::fromUtf16(row.name);
  return QString::fromUtf16(otherName);
}

}  // namespace velmora
