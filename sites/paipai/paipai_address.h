// Paipai address knowledge that the shared steps need before the site's readers: which image
// addresses lie on the site's own hosts.
#pragma once

#include <QString>

namespace velmora {

// ownHost true: whether url names a Paipai host ("paipai" anywhere, ASCII case ignored);
// false: whether it does not.
bool IsOwnImageHost_Pp(const QString& url, bool ownHost);

}  // namespace velmora
