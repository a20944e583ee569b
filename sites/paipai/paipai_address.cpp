// The Paipai site's own-image-host test: its picture hosts all carry the marketplace's name.
#include "sites/paipai/paipai_address.h"

#include "foundation/text/search.h"

namespace velmora {

bool IsOwnImageHost_Pp(const QString& url, bool ownHost) {
  const bool own = PosNoCase(QStringLiteral("paipai"), url) > 0;
  return ownHost ? own : !own;
}

}  // namespace velmora
