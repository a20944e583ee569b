// The clean-up every item, list and picture address goes through before it is stored or
// requested: entities and escapes undone, blanks and fragments dropped, one scheme.
#pragma once

#include <QString>

namespace velmora {

// Entities and regex escapes undone, blanks removed, "/?" after the marketplace's main domain,
// "\x2F" as "/", the fragment dropped (not on 1688, whose "#!" addresses are kept), trimmed,
// "http://" as the one scheme, and PTAG tracking parameters removed.
QString NormalizeItemUrl(const QString& address);
// An address that begins with "https://" with every "https://" as "http://".
QString CompleteScheme(const QString& address);

}  // namespace velmora
