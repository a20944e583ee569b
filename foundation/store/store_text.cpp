// The save file's base name.
#include "foundation/store/store_text.h"

#include <algorithm>

namespace store_text {

QString BaseNameNoExt(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name;
}

}  // namespace store_text
