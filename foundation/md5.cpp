// MD5 through QCryptographicHash.
#include "foundation/md5.h"

#include <QCryptographicHash>

namespace velmora {

// The raw 16-byte digest, not text; MD5DigestToHex turns it into hexadecimal.
QByteArray MD5OfString(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// toHex gives two lower-case digits per byte, all ASCII, so Latin-1 is exact.
QString MD5DigestToHex(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

}  // namespace velmora
