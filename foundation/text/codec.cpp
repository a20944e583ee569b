// GBK through Qt's compatibility codec; the codec object is shared and thread-safe, the
// conversion state is per call.
#include "foundation/text/codec.h"

#include <QHash>
#include <QTextCodec>
#include <QtEndian>

namespace velmora {

namespace {
QTextCodec* Gbk() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}
}  // namespace

QString GbkToText(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  QTextCodec::ConverterState state;
  QString text = Gbk()->toUnicode(bytes.constData(), int(bytes.size()), &state);
  // The converter holds a lead byte at the end back for a trail byte that never comes. A zero
  // byte, which no character continues into, makes it give that byte up as undecodable.
  text += Gbk()->toUnicode("", 1, &state);
  text.chop(1);
  return text;
}

QByteArray TextToGbk(const QString& text) {
  if (text.isEmpty()) return {};
  QTextCodec::ConverterState state;
  return Gbk()->fromUnicode(text.constData(), int(text.size()), &state);
}

bool FitsGbk(const QString& text) {
  return GbkToText(TextToGbk(text)) == text;
}

QString DropNonGbk(const QString& text) {
  if (FitsGbk(text)) return text;
  // Names hold few distinct characters: each is tried once.
  QHash<char16_t, bool> fits;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    // Code page 936 holds nothing beyond the basic plane, so no half of a pair stays.
    if (c.isSurrogate()) continue;
    auto it = fits.find(c.unicode());
    if (it == fits.end()) it = fits.insert(c.unicode(), FitsGbk(QString(c)));
    if (*it) out += c;
  }
  return out;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QByteArray TextToGbkOrUtf8(const QString& text) {
  // One conversion serves both the test and the answer: whole documents come through here.
  QByteArray gbk = TextToGbk(text);
  return GbkToText(gbk) == text ? gbk : kUtf8Bom + text.toUtf8();
}

QString GbkOrUtf8ToText(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.constData() + kUtf8Bom.size(), bytes.size() - kUtf8Bom.size());
  return GbkToText(bytes);
}

void AppendUtf16Le(QByteArray& bytes, const QString& text) {
  const qsizetype start = bytes.size();
  bytes.resize(start + text.size() * 2);
  char* out = bytes.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
  }
}

}  // namespace velmora
