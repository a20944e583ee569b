// List replacement over UTF-16 text; FastReplace never matches inside a surrogate pair, which is
// what the code-page form once guaranteed for double-byte characters.
#include "runtime/record/replace_by_lists.h"

#include "foundation/text/quoting.h"
#include "foundation/text/search.h"

namespace velmora {

bool ReplaceByLists(QString& text, const QStringList& findList, const QStringList& replaceList,
                    bool ignoreCase, bool ignoreWidth, bool ignoreSpaces) {
  try {
    QStringList finds = findList;
    if (ignoreWidth) {
      text = NormalizeFullWidth(text);
      for (QString& line : finds) line = NormalizeFullWidth(line);
    }
    if (ignoreSpaces) {
      for (QString& line : finds) line = RemoveSpaces(line);
    }
    for (qsizetype i = 0; i < finds.size(); ++i) {
      if (finds.at(i).isEmpty()) continue;
      const QString replacement = i < replaceList.size() ? replaceList.at(i) : QString();
      text = FastReplace(text, finds.at(i), replacement, !ignoreCase);
    }
    text = TrimText(text);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velmora
