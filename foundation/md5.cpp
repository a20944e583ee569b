// MD5 through QCryptographicHash; the signed texts are hashed in code page 936 as the gateway
// expects, a character outside it as "?".
#include "foundation/md5.h"

#include "foundation/text/codec.h"
#include "foundation/text/regex.h"

#include <QCryptographicHash>

#include <vector>

namespace {

QString UpperHexMd5(const QString& text) {
  return MD5DigestToHex(MD5OfString(TextToGbk(text))).toUpper();
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// True when pair stands in text as a whole pair: no digit right before or after it, so "1:2"
// is not found inside "11:22".
bool HasWholePair(const QString& text, const QString& pair) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(pair, from);
    if (at < 0) return false;
    const qsizetype end = at + pair.size();
    const bool before = at > 0 && IsDigit(text.at(at - 1));
    const bool after = end < text.size() && IsDigit(text.at(end));
    if (!before && !after) return true;
    from = at + 1;
  }
}

}  // namespace

QByteArray MD5OfString(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QString MD5DigestToHex(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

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

QString ParamsToQuery(const QStringList& params) { return params.join(u'&'); }

void FilterPropPairs(QString& props, const QString& other, bool keep) {
  static const Regex kPair(QStringLiteral("(\\d+:\\d+)"));
  std::vector<QString> pairs;
  kPair.ForEach(props, [&](const RegexMatch& m) {
    pairs.push_back(m.Text(props, 1));
    return true;
  });
  QString result;
  for (const QString& pair : pairs) {
    if (HasWholePair(other, pair) == keep) result += pair + u';';
  }
  props = result;
}
