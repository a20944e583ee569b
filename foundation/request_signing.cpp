// The signed texts are hashed in code page 936 as the gateway expects, a character outside it
// as "?".
#include "foundation/request_signing.h"

#include "foundation/md5.h"
#include "foundation/text/codec.h"

namespace velmora {

namespace {
QString UpperHexMd5(const QString& text) {
  return MD5DigestToHex(MD5OfString(TextToGbk(text))).toUpper();
}
}  // namespace

QString SignSortedParams(const QStringList& params, const QString& secret) {
  QString text = secret;
  for (QString line : params) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) line.remove(eq, 1);
    text += line;
  }
  text += secret;
  return UpperHexMd5(text);
}

QString SignQuery(const QString& query, const QString& secret) {
  QString bare = query;
  bare.remove(u'&');
  bare.remove(u'=');
  return UpperHexMd5(secret + bare + secret);
}

}  // namespace velmora
