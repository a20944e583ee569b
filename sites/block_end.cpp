// The cut of a list page after its last block-end marker.
#include "sites/block_end.h"

#include <algorithm>

namespace velmora {

QString UpToLastBlockEnd(const QString& text, std::initializer_list<QStringView> ends) {
  qsizetype cut = 0;
  for (const QStringView end : ends) {
    const qsizetype at = text.lastIndexOf(end);
    if (at >= 0) cut = std::max(cut, at + end.size());
  }
  // In place: a copy of a page of a MiB costs more than the search it spares.
  return cut == text.size() ? text : QString::fromRawData(text.constData(), cut);
}

}  // namespace velmora
