// The one gate between UTF-16 text and the byte forms files hold: code page 936 (GBK) at the
// boundaries (list and INI files, description files, pages without a UTF-8 charset, ANSI
// exports) and UTF-16LE for the data package.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Bytes GBK cannot decode become U+FFFD; never an error.
QString GbkToText(const QByteArray& bytes);
// Characters GBK cannot hold become "?"; never an error.
QByteArray TextToGbk(const QString& text);
// True when every character of text survives a round trip through GBK.
bool FitsGbk(const QString& text);
// text without the characters GBK cannot hold (and without halves of surrogate pairs).
QString DropNonGbk(const QString& text);
// The settings' text files: GBK bytes when every character fits, otherwise UTF-8 behind its
// byte-order mark, so a character outside code page 936 is never written as "?".
QByteArray TextToGbkOrUtf8(const QString& text);
// UTF-8 when the bytes open with the UTF-8 byte-order mark (the mark dropped), else GBK.
QString GbkOrUtf8ToText(const QByteArray& bytes);
extern const QByteArray kUtf8Bom;
// What QString::fromUtf8 gives for bytes, decoded a block of 32 ASCII bytes a step: an item page
// is mostly markup with a sprinkling of CJK, where Qt's decoder leaves its fast path at every
// character. Bytes that are not valid UTF-8, or open with the byte-order mark, go to Qt's decoder
// whole.
QString Utf8ToText(QByteArrayView bytes);
// Appends the UTF-16 code units of text as little-endian byte pairs, no terminator.
void AppendUtf16Le(QByteArray& bytes, const QString& text);

}  // namespace velmora
