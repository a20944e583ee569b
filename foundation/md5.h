// MD5 digests and the request signatures of the open-platform gateway (secret + parameters +
// secret, upper-case hexadecimal MD5 of their code-page-936 bytes), the query joiner, and the
// property-pair filter of the item steps.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The 16-byte MD5 digest of the bytes.
QByteArray MD5OfString(const QByteArray& bytes);
// 32 lower-case hexadecimal digits, first byte first.
QString MD5DigestToHex(const QByteArray& digest);

// Upper-case hexadecimal MD5 of secret + every "key=value" line with its first "=" removed, in
// list order + secret. The caller orders the lines by key.
QString SignSortedParams(const QStringList& params, const QString& secret);
// Upper-case hexadecimal MD5 of secret + query without any "&" or "=" + secret.
QString SignQuery(const QString& query, const QString& secret);
// The lines joined with "&", without encoding.
QString ParamsToQuery(const QStringList& params);

// The pid:vid pairs of props kept (keep set) or dropped (keep clear) by whether the same whole
// pair occurs in other; props becomes the remaining pairs, each followed by ";".
void FilterPropPairs(QString& props, const QString& other, bool keep);
