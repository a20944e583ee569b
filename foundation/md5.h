// MD5 digests through QCryptographicHash: the digest of a byte string and its hexadecimal form.
// The request signers and the image-name helpers build on these two.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The 16-byte MD5 digest of the bytes.
QByteArray MD5OfString(const QByteArray& bytes);
// 32 lower-case hexadecimal digits, first byte first.
QString MD5DigestToHex(const QByteArray& digest);

}  // namespace velmora
