// The request signatures of the open-platform gateway: secret + parameters + secret, hashed as
// upper-case hexadecimal MD5 of their code-page-936 bytes.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Upper-case hexadecimal MD5 of secret + every "key=value" line with its first "=" removed, in
// list order + secret. The caller orders the lines by key.
QString SignSortedParams(const QStringList& params, const QString& secret);
// Upper-case hexadecimal MD5 of secret + query without any "&" or "=" + secret.
QString SignQuery(const QString& query, const QString& secret);

}  // namespace velmora
